/*
 * Turns Escape and back key presses seen by its event filter into one chain, tried in order until
 * a handler takes the press: the shown lock wrapper, the top dialog, the window's open popups,
 * then the root navigator's back handling.
 */
#include "app/back_key_dispatcher.h"

#include "app/popup_guard.h"
#include "app/root_navigator.h"
#include "app/screen_context.h"
#include "utils/dialog_host.h"
#include "app/biometric_lock_wrapper.h"

#include <QKeyEvent>
#include <QQuickWindow>

BackKeyDispatcher::BackKeyDispatcher(ScreenContext *context, QObject *parent)
    : QObject(parent), m_context(context)
{
}

bool BackKeyDispatcher::dispatch(QQuickWindow *window)
{
    if (BiometricLockWrapperState *lock = BiometricLockWrapperState::current()) {
        if (lock->handleBack())
            return true;
    }
    if (m_context->dialogs()->dismissTop())
        return true;
    if (PopupGuard::closeOpenPopups(window) > 0)
        return true;
    return m_context->rootNavigator()->handleBack();
}

bool BackKeyDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back) {
            if (!key->isAutoRepeat())
                dispatch(qobject_cast<QQuickWindow *>(watched));
            // Every matching press is eaten, even an auto-repeat or one no handler took, so
            // holding the key runs the chain only once.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
