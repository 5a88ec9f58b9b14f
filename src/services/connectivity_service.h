#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "services/link_source.h"

class ToastHub;

// Whether the device has a network link, for the whole application. Online means the
// platform reports a link; whether the back office answers is not tested.
class ConnectivityService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY changed)
public:
    // Tells a lost link on `toasts` (required).
    explicit ConnectivityService(ToastHub *toasts, QObject *parent = nullptr);

    bool isOnline() const { return online; }

    // Starts monitoring; a second call replaces the first subscription.
    void init();

    // Cancels the subscription and stops notifying (end of the run).
    void tearDown();

    // Run each time the state changes to online; must not wait.
    std::function<void()> onReconnected;

    // The link reports to follow from the next init on (not owned); null means the
    // platform's monitor.
    void setLinkSource(LinkSource *source);

signals:
    void changed();

private:
    QCoro::Task<> checkInitialStatus(QPointer<LinkSource> links);
    void updateConnectionStatus(const QList<LinkKind> &links);
    void showNoInternetToast();
    LinkSource *source();

    ToastHub *toasts;
    bool online = true;
    bool isFirstCheck = true;
    bool monitoring = false;
    LinkSource *injectedSource = nullptr;
    std::unique_ptr<LinkSource> platformSource;
    QMetaObject::Connection subscription;
};
