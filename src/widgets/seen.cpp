/*
 * Works out whether something on screen can really be seen, in two layers. One WindowSeen per
 * window folds the window's visibility, exposure, minimised state, the app lifecycle and the
 * biometric lock into one flag. Each Seen attached in QML then adds its nearest item's effective
 * visibility to that flag. Both recompute in update() and emit shownChanged only when the flag
 * flips. A Seen moves its subscription whenever its item changes window.
 */
#include "widgets/seen.h"

#include "platform/app_lifecycle.h"
#include "platform/platform.h"
#include "app/biometric_lock_wrapper.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

// Looks among the window's direct children, so every caller for one window shares a single
// WindowSeen; a new one is parented to the window and dies with it. A null window gives null.
WindowSeen *WindowSeen::of(QQuickWindow *window)
{
    if (!window)
        return nullptr;
    if (auto *seen = window->findChild<WindowSeen *>(QString(), Qt::FindDirectChildrenOnly))
        return seen;
    return new WindowSeen(window);
}

WindowSeen::WindowSeen(QQuickWindow *window) : QObject(window), m_window(window)
{
    // Exposure has no signal of its own; its event reaches the filter after the flag moved.
    window->installEventFilter(this);
    connect(window, &QWindow::visibilityChanged, this, &WindowSeen::update);
    // Paused and Hidden set the background flag and Resumed clears it; any other state keeps it
    // but still recomputes.
    connect(&Platform::lifecycle(), &AppLifecycle::stateChanged, this, [this](AppLifecycle::State state) {
        if (state == AppLifecycle::State::Paused || state == AppLifecycle::State::Hidden)
            m_background = true;
        else if (state == AppLifecycle::State::Resumed)
            m_background = false;
        update();
    });
    connect(LockFlagWatch::instance(), &LockFlagWatch::lockedChanged, this, &WindowSeen::update);
    // Sets the flag before of() returns; any emit here reaches no listener yet.
    update();
}

bool WindowSeen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose)
        update();
    // The event is only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

void WindowSeen::update()
{
    // m_window is a QPointer, so a destroyed window reads as not shown.
    const bool shown = m_window && m_window->isVisible() && m_window->isExposed()
        && m_window->visibility() != QWindow::Minimized && !(m_window->windowStates() & Qt::WindowMinimized)
        && !m_background && !BiometricLockWrapper::isLocked();
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

Seen::Seen(QObject *attachee) : QObject(attachee)
{
    // Attached to an animation or another non-item: the item it sits in.
    for (QObject *o = attachee; o && !m_item; o = o->parent())
        m_item = qobject_cast<QQuickItem *>(o);
    if (!m_item)
        return;
    connect(m_item, &QQuickItem::visibleChanged, this, &Seen::update);
    connect(m_item, &QQuickItem::windowChanged, this, &Seen::followWindow);
    followWindow(m_item->window());
}

// May create the window's WindowSeen, whose constructor has already computed its flag.
bool Seen::isSeen(const QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    const WindowSeen *window = WindowSeen::of(item->window());
    return window && window->isShown();
}

void Seen::followWindow(QQuickWindow *window)
{
    // Drops only the old WindowSeen's connections to this object; the item's signals stay
    // connected.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    // An item taken out of its window gives a null window, so shown becomes false.
    m_window = WindowSeen::of(window);
    if (m_window)
        connect(m_window, &WindowSeen::shownChanged, this, &Seen::update);
    update();
}

void Seen::update()
{
    // isVisible() is the item's effective visibility: false when any item above it is hidden.
    const bool shown = m_item && m_item->isVisible() && m_window && m_window->isShown();
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}
