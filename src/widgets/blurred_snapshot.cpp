#include "widgets/blurred_snapshot.h"

#include <QPainter>
#include <QQuickItemGrabResult>

#include <algorithm>

#include "widgets/soft_blur.h"

namespace {
// The snapshot is taken at a quarter of the pixels: a blur hides the detail, and it costs a
// quarter as much.
constexpr qreal snapshotScale = 0.5;
} // namespace

BlurredSnapshot::BlurredSnapshot(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

void BlurredSnapshot::setSource(QQuickItem *source)
{
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    // A source laid out after this item is taken once it has a size.
    if (m_source) {
        connect(m_source, &QQuickItem::widthChanged, this, &BlurredSnapshot::take);
        connect(m_source, &QQuickItem::heightChanged, this, &BlurredSnapshot::take);
    }
    emit sourceChanged();
    take();
}

void BlurredSnapshot::setBlur(qreal blur)
{
    if (qFuzzyCompare(m_blur, blur))
        return;
    m_blur = blur;
    emit blurChanged();
    take();
}

void BlurredSnapshot::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        take();
}

// A window resized while it shows: the picture is taken again at the new size.
void BlurredSnapshot::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        take();
}

void BlurredSnapshot::take()
{
    m_grab.reset();
    setPicture({});
    if (!m_source || !isVisible() || !window() || m_source->width() < 1 || m_source->height() < 1)
        return;
    const QSize size(std::max(1, qRound(m_source->width() * snapshotScale)), std::max(1, qRound(m_source->height() * snapshotScale)));
    m_grab = m_source->grabToImage(size);
    if (!m_grab)
        return;
    connect(m_grab.data(), &QQuickItemGrabResult::ready, this, [this, grab = m_grab.data()] {
        if (!m_grab || m_grab.data() != grab)
            return;
        const QImage picture = SoftBlur::gaussian(grab->image(), m_blur * snapshotScale, true);
        m_grab.reset();
        setPicture(picture);
    });
}

void BlurredSnapshot::setPicture(const QImage &picture)
{
    const bool wasReady = ready();
    m_picture = picture;
    update();
    if (wasReady != ready())
        emit readyChanged();
}

void BlurredSnapshot::paint(QPainter *painter)
{
    if (m_picture.isNull() || !m_source)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Where the source lies in this item (the overlay covers it exactly in the app).
    const QRectF target = mapRectFromItem(m_source, QRectF(0, 0, m_source->width(), m_source->height()));
    painter->drawImage(target, m_picture);
}
