#pragma once
#include <QCoro/QCoroTask>
#include <QUrl>

#include "utils/one_shot.h"

// Where an address comes from decides what it may open.
enum class UrlOrigin {
    App,    // built by the app from its own settings (support chat, portals, API docs)
    Server, // sent by the back office (banner, update and attachment links)
};

// Opens addresses in an external application (browser, WhatsApp, store).
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual QCoro::Task<bool> canLaunch(QUrl url) = 0;
    virtual QCoro::Task<bool> launch(QUrl url) = 0;

    // http or https with a host.
    static bool isNetworkUrl(const QUrl &url);

    // Parses the text, asks canLaunch, then launches; false when any step says no.
    // A server address never opens unless it is a network address, so a reply cannot make
    // the app open a local file or a script. The address opened last is not opened again
    // while it opens, nor for a second after (the second tap of a double tap): that call
    // answers true.
    static QCoro::Task<bool> openExternal(QString address, UrlOrigin origin);

private:
    QUrl m_opening;
    OneShot m_openGate;
};

class DesktopUrlLauncher final : public UrlLauncher {
public:
    QCoro::Task<bool> canLaunch(QUrl url) override;
    QCoro::Task<bool> launch(QUrl url) override;
};
