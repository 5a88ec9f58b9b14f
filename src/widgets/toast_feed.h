#pragma once
#include <QColor>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

struct Toast;

// Hands every toast posted to the hub of its engine's screen context to the QML toast layer.
class ToastFeed : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
public:
    explicit ToastFeed(QObject *parent = nullptr);

    // The context is known once the engine has made the object.
    void classBegin() override;
    void componentComplete() override {}

signals:
    void toast(const QString &message, const QColor &background, const QColor &textColor,
               int fontSize, bool atTop, int durationMs);

private:
    void forward(const Toast &toast);
};
