#pragma once
// Pictures and pages the back office serves itself, so sample data never points at
// another host: generated icons and banners, and the files agents uploaded.
#include "office_common.h"

class QImage;

// Keeps an uploaded file under the office's data folder and gives its address path
// ("/uploads/..."); empty when it could not be written.
QString officeStoreUpload(BackOffice &bo, const OfficeFile &file);

// A sample file served from memory under "/samples/<name>" (a tame name; nothing is written
// to disk); returns that address path.
QString officeSampleFile(BackOffice &bo, const QString &name, const QByteArray &contentType, const QByteArray &bytes);

// A picture as PNG bytes.
QByteArray officePng(const QImage &image);
