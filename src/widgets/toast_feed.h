#pragma once
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

struct Toast;

// Hands every toast posted to ToastHub to the QML toast layer.
class ToastFeed : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ToastFeed(QObject *parent = nullptr);

signals:
    void toast(const QString &message, const QColor &background, const QColor &textColor,
               int fontSize, bool atTop, int durationMs);

private:
    void forward(const Toast &toast);
};
