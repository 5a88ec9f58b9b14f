/*
 * Records, in arrival order, every toast the hub emits while the log lives; the destructor cuts
 * the connection, so the lambda holding this never runs after the log is gone.
 */
#pragma once
#include <QList>
#include <QObject>
#include <QStringList>

#include "utils/toast_hub.h"

// Every toast posted to one hub while the log lives, in order.
class ToastLog {
public:
    explicit ToastLog(ToastHub &hub)
        : m_watch(QObject::connect(&hub, &ToastHub::toastRequested, [this](const Toast &toast) { toasts << toast; }))
    {
    }
    ~ToastLog() { QObject::disconnect(m_watch); }
    ToastLog(const ToastLog &) = delete;
    ToastLog &operator=(const ToastLog &) = delete;

    QStringList messages() const
    {
        QStringList texts;
        for (const Toast &toast : toasts)
            texts << toast.message;
        return texts;
    }

    QList<Toast> toasts;

private:
    QMetaObject::Connection m_watch;
};
