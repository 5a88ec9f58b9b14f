#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

enum class ImageSource { Gallery, Camera };

// The outcome of a pick or a crop: a file, nothing (the agent cancelled), or an error (the
// source is not offered here, or the picture could not be read or written).
struct ImageResult {
    std::optional<QString> path;
    QString error;

    static ImageResult picked(QString file) { return {std::move(file), {}}; }
    static ImageResult cancelled() { return {}; }
    static ImageResult failed(QString text) { return {std::nullopt, std::move(text)}; }
};

// The system picture picker: one picture from the gallery or the camera, handed back as a
// JPEG file of the given quality (0 to 100) in the app's own cache folder.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    virtual QCoro::Task<ImageResult> pickImage(ImageSource source, int jpegQuality) = 0;
    // Whether this platform has that source at all, so a page can show it as unavailable
    // instead of offering a pick that can only fail.
    virtual bool offers(ImageSource) const { return true; }

    // The one in use: the desktop one unless a test installed its own (nullptr restores it).
    static ImagePicker &instance();
    static void setInstance(ImagePicker *picker);
};

// The system picture cropper: a square crop under a circular mask, titled.
class ImageCropper {
public:
    virtual ~ImageCropper() = default;
    virtual QCoro::Task<ImageResult> cropSquare(QString path, QString title) = 0;

    static ImageCropper &instance();
    static void setInstance(ImageCropper *cropper);
};
