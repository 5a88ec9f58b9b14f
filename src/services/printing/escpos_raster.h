#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>

// Page bitmaps to the ESC/POS raster byte stream of a thermal printer:
// ESC @, then per page with ink GS v 0 and its rows, then ESC d 4 and GS V 65 0.
namespace EscPosRaster {

// Dots per inch that make a page of the reference width fill rows of widthBytes bytes.
double resolution(int widthBytes, double referenceWidthPoints);

// Alpha above 50 and luminance below 128, in integers: in doubles a grey of exactly 128
// comes out just below 128 and would print.
inline bool isBlack(int red, int green, int blue, int alpha)
{
    return alpha > 50 && 299 * red + 587 * green + 114 * blue < 128000;
}

// The rows of one page, widthBytes bytes each, leftmost pixel in the top bit; rows after
// the last one with ink are dropped (none at all for a blank page).
QByteArray pageRows(const QImage &page, int widthBytes, int *rowCount);

QByteArray encode(const QList<QImage> &pages, int widthBytes);

} // namespace EscPosRaster
