/*
 * Turns page images into one ESC/POS raster stream. pageRows packs each page into 1-bit rows by
 * the isBlack rule. encode puts each page that has ink, with its raster header, between the
 * stream's opening and closing commands. resolution gives the dots per inch at which pages should
 * be drawn to fill a given row width.
 */
#include "services/printing/escpos_raster.h"

double EscPosRaster::resolution(int widthBytes, double referenceWidthPoints)
{
    // Linear in widthBytes: 72 bytes against a reference of 576 points gives 72.
    return double(widthBytes) * 576.0 / referenceWidthPoints;
}

QByteArray EscPosRaster::pageRows(const QImage &page, int widthBytes, int *rowCount)
{
    *rowCount = 0;
    if (widthBytes <= 0 || page.isNull())
        return {};
    // Straight (not premultiplied) colour, so each pixel's own colour meets the rule.
    const QImage image = page.convertToFormat(QImage::Format_ARGB32);
    // Pixels past widthBytes * 8 are dropped, and a narrower image leaves the right-hand bits
    // clear.
    const int width = std::min(image.width(), widthBytes * 8);
    QByteArray rows(qsizetype(image.height()) * widthBytes, '\0');
    int kept = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *out = reinterpret_cast<uchar *>(rows.data()) + qsizetype(y) * widthBytes;
        bool ink = false;
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            if (isBlack(qRed(p), qGreen(p), qBlue(p), qAlpha(p))) {
                // For x = 10 this sets bit mask 0x20 in byte 1.
                out[x >> 3] |= uchar(0x80u >> (x & 7));
                ink = true;
            }
        }
        if (ink)
            kept = y + 1;
    }
    // Only trailing blank rows are removed; blank rows above the first ink stay.
    rows.truncate(qsizetype(kept) * widthBytes);
    *rowCount = kept;
    return rows;
}

QByteArray EscPosRaster::encode(const QList<QImage> &pages, int widthBytes)
{
    QByteArray stream("\x1B\x40", 2);
    for (const QImage &page : pages) {
        int rows = 0;
        const QByteArray data = pageRows(page, widthBytes, &rows);
        if (rows == 0)
            continue;
        // Width and row count are written low byte first: 300 rows gives 0x2C, 0x01.
        const char header[] = {0x1D, 0x76, 0x30, 0x00,
                               char(widthBytes & 0xFF), char((widthBytes >> 8) & 0xFF),
                               char(rows & 0xFF), char((rows >> 8) & 0xFF)};
        stream.append(header, sizeof header);
        stream += data;
    }
    stream.append("\x1B\x64\x04\x1D\x56\x41\x00", 7);
    return stream;
}
