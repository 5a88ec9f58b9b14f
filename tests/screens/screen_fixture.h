#pragma once
// What the screen-state suites share: the local back office on loopback with the sample agent,
// ApiService pointed at it, fresh storage and fake platform facilities per test, the toasts
// shown, and the root navigator's routes.
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

#include "app/root_navigator.h"
#include "app/screen_state.h"
#include "app/screen_context.h"
#include "app/tovix_app.h"
#include "backoffice.h"
#include "config/app_config.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "services/api_service.h"
#include "services/connectivity_service.h"
#include "services/storage_token_source.h"
#include "support/fake_platform.h"
#include "support/json_text.h"
#include "support/root_parts.h"
#include "support/storage_sandbox.h"
#include "support/waits.h"
#include "utils/dialog_host.h"
#include "utils/toast_hub.h"

struct ScreenFixture {
    static inline const QString agentUser = QStringLiteral("demo");
    static inline const QString agentPassword = QStringLiteral("s3cret pass");
    // The sample agent's number as the back office knows it.
    static inline const QString agentPhone = QStringLiteral("0771234567");
    static inline const QString otpCode = QStringLiteral("246810");

    std::unique_ptr<BackOffice> bo;
    QTemporaryDir faultDir; // the back office's fault file (office_faults.h), empty unless set

    // Per test: the stores, and the root and the token source over them.
    std::unique_ptr<StorageSandbox> sandbox;
    std::unique_ptr<TovixApp> app;
    std::unique_ptr<StorageTokenSource> tokens;
    std::unique_ptr<FakePlatform> platform;
    QStringList toasts;
    QMetaObject::Connection toastWatch;

    bool start()
    {
        // The back office's codes are fixed for the suite, so a test can type the right one.
        qputenv("TOVIX_DEMO_OTP", otpCode.toUtf8());
        BackOfficeOptions o;
        o.credentials = {"482913570", "k+/=Base64Key", "tvxk_0123456789abcdef0123456789abcdef01234567"};
        o.agentUsername = agentUser;
        o.agentPassword = agentPassword;
        o.quiet = true;
        o.faultFilePath = faultDir.filePath(QStringLiteral("faults"));
        bo = std::make_unique<BackOffice>(o);
        if (!bo->listen())
            return false;
        AppConfig::Values values;
        values.apiBaseUrl = bo->baseUrl();
        values.appId = o.credentials.appId;
        values.serverKey = o.credentials.serverKey;
        values.restApiKey = o.credentials.restApiKey;
        AppConfig::set(values);
        return true;
    }

    void init(const QString &route)
    {
        sandbox = std::make_unique<StorageSandbox>(StorageSandbox::Secure::Memory);
        app = std::make_unique<TovixApp>(sandbox->storage());
        tokens = std::make_unique<StorageTokenSource>(sandbox->storage(), &Root::toasts());
        rootServices().api->setTokenSource(tokens.get());
        platform = std::make_unique<FakePlatform>();
        toasts.clear();
        toastWatch = QObject::connect(&Root::toasts(), &ToastHub::toastRequested,
                                      [this](const Toast &toast) { toasts << toast.message; });
        Root::dialogs().dismissAll();
        QCoro::waitFor(TovixApp::authProvider()->logout());
        bo->server().clearRequests();
        TovixApp::navigatorKey()->pushNamedAndRemoveAll(route);
    }

    // One fault line a string, read by the back office at every call.
    void setFaults(const QStringList &lines) const
    {
        QFile file(faultDir.filePath(QStringLiteral("faults")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(lines.join(u'\n').toUtf8() + '\n');
    }
    void clearFaults() const { QFile::remove(faultDir.filePath(QStringLiteral("faults"))); }

    void cleanup()
    {
        clearFaults();
        QObject::disconnect(toastWatch);
        Root::dialogs().dismissAll();
        platform.reset();
        app.reset();
        rootServices().api->setTokenSource(nullptr);
        tokens.reset();
        sandbox.reset();
    }

    static RootNavigator *nav() { return TovixApp::navigatorKey(); }
    // The root's client, update service, picture cache and toast hub, for holders and
    // contexts built beside the root's.
    static PageServices rootServices() { return Root::services(); }
    static DialogHost &host() { return Root::dialogs(); }
    // A page state made in C++ over the root's holders, as the app's pages are.
    template <typename T>
    static std::unique_ptr<T> make()
    {
        return ScreenState::make<T>(TovixApp::rootContext());
    }
    static QStringList routes() { return nav()->routeNames(); }
    // The arguments the top page was opened with.
    static QVariantMap topArguments()
    {
        const int row = nav()->depth() - 1;
        return nav()->data(nav()->index(row), PageStack::PropertiesRole).toMap();
    }

    // Requests to one endpoint, in order.
    QList<ServerRequest> requestsTo(const QString &endpoint) const
    {
        QList<ServerRequest> found;
        for (const ServerRequest &r : bo->server().requests()) {
            if (r.queryValue("endpoint") == endpoint)
                found << r;
        }
        return found;
    }

    // Requests already on their way (a tick's, a closed page's) may still land, late on a
    // loaded machine: true once a whole gap passes without one; false when they keep coming.
    bool waitForQuiet(int gapMs = 200) const
    {
        return Waits::quiet([this] { return bo->server().requests().size(); }, gapMs);
    }

    // Waits until a dialog of that component is on top.
    static bool waitForDialog(const QString &component)
    {
        return Waits::until([&] { return host().topComponent() == component; });
    }

    // A day picked through a page's date picker (`pickDate(from)`), as a tap, a day and OK.
    template <typename Page>
    static void pickDay(Page &page, bool from, const QString &iso)
    {
        page.pickDate(from);
        QVERIFY(waitForDialog("DatePickerDialog"));
        answerTopDialog(iso);
        QTRY_VERIFY(!host().hasOpenDialog());
    }

    // The top dialog answered, as its buttons would.
    static void answerTopDialog(const QVariant &answer)
    {
        host().answer(host().topDialogId(), answer);
    }

    // The properties the top dialog was opened with.
    static QVariantMap topDialogProperties()
    {
        return host().data(host().index(host().count() - 1), DialogHost::PropertiesRole).toMap();
    }
};

// A time zone for the rest of a test: TZ set and the C library told; the old zone comes back
// at the end of the scope.
struct ZoneGuard {
    QByteArray saved = qgetenv("TZ");
    explicit ZoneGuard(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneGuard()
    {
        if (saved.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", saved);
        tzset();
    }
};

// What the pages' states read, for a suite that derives from it next to QObject: an app data
// holder without heartbeat, a utility holder and the pages' context over them and the app's
// own sign-in, theme and connectivity. `loadingSeen` tells whether the loading flag was up.
struct PageHolders {
    std::unique_ptr<AppDataProvider> appData;
    std::unique_ptr<UtilityBalanceProvider> utility;
    std::unique_ptr<FixedScreenContext> context;
    bool loadingSeen = false;

    // A test's start on the login page: the holders, then the sample agent signed in by
    // password, the request log emptied; false when the sign-in failed.
    bool makePageHolders(ScreenFixture &f)
    {
        f.init(QStringLiteral("/login"));
        const PageServices services = ScreenFixture::rootServices();
        AppDataOptions options;
        options.storage = f.sandbox->storage();
        options.api = services.api;
        options.images = services.images;
        options.toasts = services.toasts;
        options.heartbeatInterval = std::chrono::hours(1);
        appData = std::make_unique<AppDataProvider>(options);
        appData->release(); // no heartbeat
        utility = std::make_unique<UtilityBalanceProvider>();
        FixedScreenContext::Parts parts{appData.get(), TovixApp::authProvider(), TovixApp::themeProvider(),
                                        utility.get(), TovixApp::connectivityService(), ScreenFixture::nav(),
                                        &ScreenFixture::host()};
        parts.storage = &f.sandbox->storage();
        parts.services = services;
        context = std::make_unique<FixedScreenContext>(parts);
        loadingSeen = false;
        QObject::connect(appData.get(), &AppDataProvider::changed, appData.get(),
                         [this] { loadingSeen |= appData->isLoading(); });
        if (!QCoro::waitFor(TovixApp::authProvider()->login(ScreenFixture::agentUser, ScreenFixture::agentPassword, true)))
            return false;
        f.bo->server().clearRequests();
        return true;
    }

    void dropPageHolders(ScreenFixture &f)
    {
        f.cleanup();
        context.reset();
        appData.reset();
        utility.reset();
    }
};
