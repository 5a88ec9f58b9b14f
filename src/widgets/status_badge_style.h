#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The colours of StatusBadge: the status in lower case, matched as a whole value.
class StatusBadgeStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    struct Colors {
        QColor text;
        QColor background;
    };
    static Colors colorsFor(const QString &status);

    Q_INVOKABLE QColor textColor(const QString &status) const { return colorsFor(status).text; }
    Q_INVOKABLE QColor backgroundColor(const QString &status) const { return colorsFor(status).background; }
};
