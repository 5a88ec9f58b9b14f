#pragma once
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

// The kinds of network link the platform reports; None stands for "no link".
enum class LinkKind { None, Wifi, Mobile, Ethernet, Vpn, Bluetooth, Other };

// Where the connectivity monitor gets its link reports from: the platform, or a test.
class LinkSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The link kinds of this moment, asked once.
    virtual QCoro::Task<QList<LinkKind>> currentLinks() = 0;

signals:
    // Every change of the links, with the kinds after it.
    void linksChanged(const QList<LinkKind> &links);
};
