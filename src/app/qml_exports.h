#pragma once
// Core objects that QML reads, each registered as a singleton of the Tovix module.
#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include "utils/dialog_host.h"

struct DialogHostForeign {
    Q_GADGET
    QML_FOREIGN(DialogHost)
    QML_NAMED_ELEMENT(DialogHost)
    QML_SINGLETON
public:
    static DialogHost *create(QQmlEngine *, QJSEngine *)
    {
        DialogHost *host = &DialogHost::instance();
        QJSEngine::setObjectOwnership(host, QJSEngine::CppOwnership);
        return host;
    }
};
