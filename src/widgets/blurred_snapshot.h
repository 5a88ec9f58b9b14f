#pragma once
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QQuickItemGrabResult;

// A blurred picture of `source`, taken when this item comes into view and blurred once on the
// CPU: the blur behind an overlay that every renderer draws and that costs nothing while the
// overlay stays. Until the picture is ready the item draws nothing.
class BlurredSnapshot : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *source READ source WRITE setSource NOTIFY sourceChanged)
    // The blur's standard deviation, in the item's pixels.
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY blurChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
public:
    explicit BlurredSnapshot(QQuickItem *parent = nullptr);

    QQuickItem *source() const { return m_source; }
    void setSource(QQuickItem *source);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    bool ready() const { return !m_picture.isNull(); }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void blurChanged();
    void readyChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void take();
    void setPicture(const QImage &picture);

    QPointer<QQuickItem> m_source;
    qreal m_blur = 6;
    QImage m_picture;
    QSharedPointer<QQuickItemGrabResult> m_grab;
};
