/*
 * Makes shadow pictures for QML. The box is clamped to the smallest size that still stretches,
 * drawn as a rounded rectangle inside a margin as wide as the blur's reach, and blurred. The
 * result is encoded as PNG and returned as a base64 data address. Results are cached by clamped
 * size, radius, sigma and colour.
 */
#include "widgets/soft_shadows.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "widgets/soft_blur.h"

int SoftShadows::reachOf(double sigma)
{
    // Same reach as the blur kernel: sigma 2 gives 6.
    return sigma > 0 ? int(std::ceil(3 * sigma)) : 0;
}

int SoftShadows::pictureSide(int side, double radius, double sigma)
{
    // The corner and the blur's fall-off from each side, and one pixel to stretch.
    const int stretchable = 2 * (int(std::ceil(radius)) + reachOf(sigma)) + 1;
    return std::clamp(side, 1, stretchable);
}

QString SoftShadows::picture(int width, int height, double radius, double sigma, const QColor &color)
{
    const int w = pictureSide(width, radius, sigma);
    const int h = pictureSide(height, radius, sigma);
    const QString key = QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(w)
                            .arg(h)
                            .arg(radius)
                            .arg(sigma)
                            .arg(color.name(QColor::HexArgb));
    // Keyed on the clamped sides, so all large boxes with the same corners share one entry;
    // entries are never removed.
    static QHash<QString, QString> made;
    if (const auto it = made.constFind(key); it != made.cend())
        return *it;

    const int margin = reachOf(sigma);
    QImage box(w + 2 * margin, h + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    box.fill(Qt::transparent);
    {
        QPainter painter(&box);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // Caps the corner at half the shorter side so the rounded rectangle stays well formed.
        const double r = std::min(radius, std::min(w, h) / 2.0);
        painter.drawRoundedRect(QRectF(margin, margin, w, h), r, r);
    }
    const QImage shadow = SoftBlur::gaussian(box, sigma);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    shadow.save(&buffer, "PNG");
    const QString address = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    made.insert(key, address);
    return address;
}
