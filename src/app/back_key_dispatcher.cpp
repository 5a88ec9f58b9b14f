#include "app/back_key_dispatcher.h"

#include "app/root_navigator.h"
#include "app/tovix_app.h"
#include "utils/dialog_host.h"
#include "widgets/biometric_lock_wrapper.h"

#include <QKeyEvent>

bool BackKeyDispatcher::dispatch()
{
    if (BiometricLockWrapperState *lock = BiometricLockWrapperState::current()) {
        if (lock->handleBack())
            return true;
    }
    if (DialogHost::instance().dismissTop())
        return true;
    return TovixApp::navigatorKey()->handleBack();
}

bool BackKeyDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back) {
            if (!key->isAutoRepeat())
                dispatch();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
