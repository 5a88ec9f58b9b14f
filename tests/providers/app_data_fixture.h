#pragma once
// A scripted back office for AppDataProvider suites: replies chosen per endpoint (and
// action), every request logged, the provider built against it with fast timers.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

#include "config/app_config.h"
#include "providers/app_data_provider.h"
#include "services/api_service.h"
#include "services/network_image_cache.h"
#include "utils/background.h"
#include "utils/toast_hub.h"
#include "support/scripted_tokens.h"
#include "support/storage_sandbox.h"
#include "support/waits.h"
#include "loopback/test_server.h"

inline Json okReply(const Json &data)
{
    return Json{{"success", true}, {"data", data}};
}

inline Json failReply(const char *message = "Something went wrong")
{
    return Json{{"success", false}, {"message", message}};
}

// The name a request is scripted under: the endpoint, with "/" and the action when it has one.
inline QString routeOf(const ServerRequest &request)
{
    QString route = request.queryValue("endpoint").value_or(QString());
    if (const auto action = request.queryValue("action"))
        route += QLatin1Char('/') + *action;
    return route;
}

struct AppDataFixture {
    using Script = std::function<ServerReply(const ServerRequest &)>;

    TestServer server;
    StorageSandbox storage{StorageSandbox::Secure::Memory};
    ScriptedTokens tokens;
    ApiService api;
    ToastHub toasts; // the holder's: a reply too large to load is told there
    QTemporaryDir imageDir;
    std::unique_ptr<NetworkImageCache> images;
    QHash<QString, Script> routes;
    QDateTime clock = QDateTime(QDate(2025, 1, 15), QTime(10, 20, 30, 123));

    AppDataFixture()
    {
        server.setHandler([this](const ServerRequest &request) {
            const auto script = routes.constFind(routeOf(request));
            if (script == routes.constEnd())
                return ServerReply::json(failReply("not scripted"));
            return (*script)(request);
        });
        if (!server.listen())
            qFatal("test server cannot listen");
        AppConfig::set({server.baseUrl(), "482913570", "k+/=Base64Key", "tvxk_0123456789abcdef0123456789abcdef01234567"});
        tokens.token = QStringLiteral("agent-token-1");
        api.setTokenSource(&tokens);
        images = std::make_unique<NetworkImageCache>(imageDir.path());
    }

    void reply(const QString &route, const Json &body, int delayMs = 0)
    {
        routes[route] = [body, delayMs](const ServerRequest &) {
            return ServerReply::json(body).withDelay(delayMs);
        };
    }
    // The route's replies kept back until the returned flag is set: what shows while its
    // request is out stays for as long as a test looks at it.
    std::shared_ptr<std::atomic_bool> replyHeld(const QString &route, const Json &body)
    {
        auto released = std::make_shared<std::atomic_bool>(false);
        routes[route] = [body, released](const ServerRequest &) { return ServerReply::json(body).heldBy(released); };
        return released;
    }
    void script(const QString &route, Script s) { routes[route] = std::move(s); }

    // The routes of every request received, in arrival order.
    QStringList log() const
    {
        QStringList out;
        for (const ServerRequest &r : server.requests())
            out.append(routeOf(r));
        return out;
    }
    int count(const QString &route) const { return int(log().count(route)); }
    const ServerRequest *last(const QString &route) const
    {
        const auto &all = server.requests();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if (routeOf(*it) == route)
                return &*it;
        return nullptr;
    }

    AppDataOptions options()
    {
        AppDataOptions o;
        o.storage = storage.storage();
        o.api = &api;
        o.images = images.get();
        o.toasts = &toasts;
        o.heartbeatInterval = std::chrono::hours(1);
        o.jobPollInterval = std::chrono::milliseconds(40);
        o.clock = [this] { return clock; };
        return o;
    }

    // A provider whose start-up cache load has ended (its notifications are not counted).
    std::unique_ptr<AppDataProvider> make(AppDataOptions o)
    {
        auto provider = std::make_unique<AppDataProvider>(std::move(o));
        waitForCacheLoad(*provider);
        return provider;
    }
    std::unique_ptr<AppDataProvider> make() { return make(options()); }

    // The holder's start-up cache load is over: a second load waits for the one under way
    // (and reads nothing it has read), however long the worker takes on a busy machine.
    static void waitForCacheLoad(AppDataProvider &provider) { QCoro::waitFor(provider.loadFromCache()); }

    // Every cache write a holder has started is over: a short one ends before its fetch
    // does, a long one (or one queued behind it) on the worker, whose queue this goes round.
    static void waitForCacheWrites() { QCoro::waitFor(Background::drain()); }

    // Requests already on their way may still land, late on a loaded machine: true once a
    // whole gap passes without one; false when they keep coming.
    bool waitForQuiet(int gapMs = 200)
    {
        return Waits::quiet([this] { return server.requests().size(); }, gapMs);
    }
};

// Nine replies that let syncAll succeed, each with one record.
inline void scriptFullSync(AppDataFixture &f, const Json &history = Json::array())
{
    f.reply("categories", okReply(Json::array({{{"name", "Mobile"}, {"logo_url", "http://127.0.0.1:1/c.png"}}})));
    f.reply("providers", okReply(Json::array({{{"provider_id", "DLG"}, {"provider_name", "Dialog"}}})));
    f.reply("banners", okReply(Json::array({{{"id", 1}, {"message", "Welcome"}}})));
    f.reply("notifications", okReply(Json::array({{{"id", 2}, {"message", "Hello"}}})));
    f.reply("image_banners", okReply(Json::array({{{"id", 3}, {"image_url", "http://127.0.0.1:1/b.png"}}})));
    f.reply("history", okReply(history));
    f.reply("ui_settings", okReply(Json::object()));
    f.reply("list_complaints", okReply(Json::array()));
    f.reply("get_target", okReply(Json{{"has_target", true}, {"target_amount", 1000}}));
}

inline const QStringList syncRoutes = {"categories", "providers", "banners", "notifications", "image_banners",
                                       "history", "ui_settings", "list_complaints", "get_target"};
