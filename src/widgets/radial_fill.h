#pragma once
#include <QGradientStops>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The item's box filled with a radial gradient from its middle, painted on the CPU like any
// picture, so every renderer draws it. It stands where a Shape with a gradient fill stood:
// Qt 6.4's software path of Shape keeps a pointer to its last scene-graph node, and when the
// next node comes at the freed one's address it writes the paths into a list it never sized
// (the app died now and then as the drawer opened).
class RadialFill : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // [[position, colour], ...] from the middle (0) to the radius (1); past it, the last colour.
    Q_PROPERTY(QVariantList stops READ stops WRITE setStops NOTIFY stopsChanged)
public:
    explicit RadialFill(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QVariantList stops() const { return m_stopList; }
    void setStops(const QVariantList &stops);

    // The stops as QGradient takes them: in order of position, each within 0 to 1; an entry
    // that is not a position and a colour is left out.
    static QGradientStops gradientStops(const QVariantList &stops);

    void paint(QPainter *painter) override;

signals:
    void radiusChanged();
    void stopsChanged();

private:
    qreal m_radius = 0;
    QVariantList m_stopList;
    QGradientStops m_stops;
};
