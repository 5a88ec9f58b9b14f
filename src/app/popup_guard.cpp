#include "app/popup_guard.h"

#include <QQuickWindow>

namespace {
bool isPopup(const QObject *object)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), "QQuickPopup") == 0)
            return true;
    }
    return false;
}
} // namespace

PopupGuard::PopupGuard(QObject *parent) : QObject(parent) {}

void PopupGuard::setOverlay(QQuickItem *overlay)
{
    if (m_overlay == overlay)
        return;
    if (m_overlay)
        disconnect(m_overlay, nullptr, this, nullptr);
    m_overlay = overlay;
    if (m_overlay)
        connect(m_overlay, &QQuickItem::childrenChanged, this, &PopupGuard::enforce);
    emit overlayChanged();
    enforce();
}

void PopupGuard::setBlocked(bool blocked)
{
    if (m_blocked == blocked)
        return;
    m_blocked = blocked;
    emit blockedChanged();
    enforce();
}

void PopupGuard::enforce()
{
    if (m_blocked && m_overlay)
        closeOpenPopups(m_overlay->window());
}

int PopupGuard::closeOpenPopups(QQuickWindow *window)
{
    if (!window)
        return 0;
    int closed = 0;
    const auto objects = window->findChildren<QObject *>();
    for (QObject *object : objects) {
        if (isPopup(object) && object->property("visible").toBool()) {
            QMetaObject::invokeMethod(object, "close");
            ++closed;
        }
    }
    return closed;
}
