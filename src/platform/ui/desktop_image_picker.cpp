/*
 * Holds the replaceable picker and cropper and the desktop versions of both. The desktop picker
 * asks for a file in a non-native dialog, reads it with its orientation applied and re-encodes it
 * as a JPEG in an owner-only cache folder, answering picked, cancelled or failed. The camera and
 * the cropper always fail.
 */
#include "platform/ui/desktop_image_picker.h"

#include "utils/file_writes.h"
#include "utils/private_files.h"

#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>

namespace {
ImagePicker *&installedPicker()
{
    // A function-local static, so instance() and setInstance() share one pointer whichever runs
    // first.
    static ImagePicker *picker = nullptr;
    return picker;
}
ImageCropper *&installedCropper()
{
    static ImageCropper *cropper = nullptr;
    return cropper;
}
} // namespace

ImagePicker &ImagePicker::instance()
{
    static DesktopImagePicker desktop;
    return installedPicker() ? *installedPicker() : desktop;
}

void ImagePicker::setInstance(ImagePicker *picker)
{
    installedPicker() = picker;
}

ImageCropper &ImageCropper::instance()
{
    static DesktopImageCropper desktop;
    return installedCropper() ? *installedCropper() : desktop;
}

void ImageCropper::setInstance(ImageCropper *cropper)
{
    installedCropper() = cropper;
}

QString DesktopImagePicker::pickedFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/picked");
}

ImageResult DesktopImagePicker::saveAsJpeg(const QImage &image, int jpegQuality)
{
    const QString folder = pickedFolder();
    if (!PrivateFiles::makeFolder(folder))
        return ImageResult::failed(QStringLiteral("The picture could not be saved"));
    // Called on every save, so an already existing folder is restricted too.
    PrivateFiles::restrictFolder(folder);
    // A new name each time: a page may still show the last one.
    static int serial = 0;
    // Millisecond time plus a counter: two saves within one millisecond give picked_<ms>_1.jpg and
    // picked_<ms>_2.jpg.
    const QString path = folder + QStringLiteral("/picked_")
        + QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('_')
        + QString::number(++serial) + QStringLiteral(".jpg");
    const FileWrites::Result written = FileWrites::replace(
        path, [&](QIODevice &file) { return image.save(&file, "JPEG", jpegQuality); }, PrivateFiles::fileMode);
    if (!written.ok()) {
        // A Refused cause gives the bare message; any other cause appends its text in parentheses.
        const QString why = written.cause == FileWrites::Cause::Refused ? QString()
                                                                        : QStringLiteral(" (%1)").arg(FileWrites::causeText(written.cause));
        return ImageResult::failed(QStringLiteral("The picture could not be saved") + why);
    }
    return ImageResult::picked(path);
}

QCoro::Task<ImageResult> DesktopImagePicker::pickImage(ImageSource source, int jpegQuality)
{
    if (source == ImageSource::Camera)
        co_return ImageResult::failed(QStringLiteral("No camera is available on this device"));

    // Not the native dialog: it would run an event loop of its own inside this one.
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, QStringLiteral("Choose a picture"),
                                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                                   QStringLiteral("Pictures (*.jpg *.jpeg *.png *.webp *.bmp)"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The dialog deletes itself when closed; the QPointer then turns null, which the check after
    // the wait relies on.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // open() returns at once; the coroutine resumes with the result code when finished is emitted.
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // A deleted dialog, a rejection or an empty selection all count as cancelled, not as failed.
    if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return ImageResult::cancelled();
    const QString chosen = dialog->selectedFiles().constFirst();

    QImageReader reader(chosen);
    // Applies the orientation stored in the file, so a turned photo is saved upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        co_return ImageResult::failed(QStringLiteral("The picture could not be read"));
    // Every accepted picture, PNG or WebP too, is written anew as a JPEG at the requested quality.
    co_return saveAsJpeg(image, jpegQuality);
}

QCoro::Task<ImageResult> DesktopImageCropper::cropSquare(QString, QString)
{
    co_return ImageResult::failed(QStringLiteral("No picture cropper is available on this device"));
}
