/*
 * Paints a radial gradient centred on the item over its whole box. setStops keeps the list QML
 * gave, so it reads back as given, and converts it once into sorted gradient stops that paint()
 * uses on every repaint. Both setters ask for a repaint.
 */
#include "widgets/radial_fill.h"

#include <QColor>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

RadialFill::RadialFill(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void RadialFill::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void RadialFill::setStops(const QVariantList &stops)
{
    if (m_stopList == stops)
        return;
    m_stopList = stops;
    m_stops = gradientStops(stops);
    emit stopsChanged();
    update();
}

QGradientStops RadialFill::gradientStops(const QVariantList &stops)
{
    QGradientStops out;
    for (const QVariant &entry : stops) {
        const QVariantList pair = entry.toList();
        // Example: [0.5, "red"] is kept, while [0.5] or a bare colour is skipped.
        if (pair.size() != 2)
            continue;
        bool isNumber = false;
        const qreal position = pair[0].toReal(&isNumber);
        const QColor colour = pair[1].value<QColor>();
        if (!isNumber || !colour.isValid())
            continue;
        // Out-of-range positions are clamped: 1.4 becomes 1 and -0.2 becomes 0.
        out.append({std::clamp(position, 0.0, 1.0), colour});
    }
    // QGradient wants them in order; equal positions keep theirs (a hard edge).
    std::stable_sort(out.begin(), out.end(), [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
    return out;
}

void RadialFill::paint(QPainter *painter)
{
    // With no stops or no radius there is no gradient to draw, so nothing is painted.
    if (m_stops.isEmpty() || m_radius <= 0)
        return;
    const QPointF middle(width() / 2, height() / 2);
    QRadialGradient gradient(middle, m_radius);
    gradient.setStops(m_stops);
    painter->fillRect(QRectF(0, 0, width(), height()), gradient);
}
