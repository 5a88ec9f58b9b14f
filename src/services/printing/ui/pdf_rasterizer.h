#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// PDF pages to bitmaps through QtPdf.
namespace PdfRasterizer {
// Every page in order at the resolution, or an error text in *error.
QList<QImage> rasterize(const QByteArray &pdf, double dotsPerInch, QString *error);
} // namespace PdfRasterizer
