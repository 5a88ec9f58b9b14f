#pragma once
#include "platform/image_picker.h"

#include <QImage>

// The desktop has no gallery: a file dialog stands in for it. It has no camera and no
// cropper: both fail with a text the page shows.
class DesktopImagePicker final : public ImagePicker {
public:
    QCoro::Task<ImageResult> pickImage(ImageSource source, int jpegQuality) override;
    bool offers(ImageSource source) const override { return source == ImageSource::Gallery; }

    // Writes the picture as a JPEG of that quality into the picked-pictures folder.
    static ImageResult saveAsJpeg(const QImage &image, int jpegQuality);
    // Owner-only, under the app's cache folder.
    static QString pickedFolder();
};

class DesktopImageCropper final : public ImageCropper {
public:
    QCoro::Task<ImageResult> cropSquare(QString path, QString title) override;
};
