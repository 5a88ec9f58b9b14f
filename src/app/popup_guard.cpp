#include "app/popup_guard.h"

#include <QQuickItem>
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

// A popup is a QObject child of the item (or window) that declares it; pages made by
// loaders are not QObject children of the window, so the visual tree is walked.
void collectPopups(QObject *owner, QList<QObject *> &popups)
{
    for (QObject *child : owner->children()) {
        if (isPopup(child))
            popups << child;
    }
}

void collectFromItems(QQuickItem *item, QList<QObject *> &popups)
{
    collectPopups(item, popups);
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectFromItems(child, popups);
}
} // namespace

PopupGuard::PopupGuard(QObject *parent) : QObject(parent) {}

void PopupGuard::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    // A popup that opens while blocked is caught before the frame that would show it.
    if (m_window)
        connect(m_window, &QQuickWindow::afterAnimating, this, &PopupGuard::enforce);
    emit windowChanged();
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
    if (m_blocked)
        closeOpenPopups(m_window);
}

int PopupGuard::closeOpenPopups(QQuickWindow *window)
{
    if (!window)
        return 0;
    QList<QObject *> popups;
    collectPopups(window, popups);
    collectFromItems(window->contentItem(), popups);
    int closed = 0;
    for (QObject *popup : std::as_const(popups)) {
        if (popup->property("visible").toBool()) {
            QMetaObject::invokeMethod(popup, "close");
            ++closed;
        }
    }
    return closed;
}
