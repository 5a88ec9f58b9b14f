#pragma once
// The holders the signed-in shell and its pages read, over AppDataFixture's scripted back
// office, with fake platform facilities. Made in two steps, so a suite can script replies or
// save a token before the holders first read them.
#include <memory>

#include "app/root_navigator.h"
#include "app/screen_context.h"
#include "app/screen_state.h"
#include "app/tovix_app.h"
#include "providers/app_data_fixture.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "screens/shell/main_shell.h"
#include "services/update_service.h"
#include "support/root_parts.h"
#include "support/fake_connectivity.h"
#include "support/fake_platform.h"
#include "utils/dialog_host.h"

struct ShellHolders {
    std::unique_ptr<AppDataFixture> fx;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<AppDataProvider> appData;
    std::unique_ptr<ThemeProvider> theme;
    std::unique_ptr<UtilityBalanceProvider> utility;
    std::unique_ptr<ConnectivityMonitor> monitor;
    std::unique_ptr<UpdateService> updates;
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<FakeLinkSource> onlineLinks; // the monitor's links when the suite gives none
    std::unique_ptr<FixedScreenContext> context; // the pages' context over these holders
    bool loadingSeen = false; // the app data holder has shown loading since it was made

    static RootNavigator *nav() { return TovixApp::navigatorKey(); }

    void openBackOffice() { fx = std::make_unique<AppDataFixture>(); }

    // The pages' context over them; the monitor follows `links` when given, else a link that
    // stays up (never the machine's own).
    void makeHolders(LinkSource *links = nullptr)
    {
        auth = std::make_unique<AuthProvider>(fx->storage.storage(), &fx->api);
        appData = makeAppData();
        theme = std::make_unique<ThemeProvider>(fx->storage.storage());
        utility = std::make_unique<UtilityBalanceProvider>();
        monitor = std::make_unique<ConnectivityMonitor>(&Root::toasts());
        if (!links) {
            onlineLinks = std::make_unique<FakeLinkSource>();
            onlineLinks->now = {LinkKind::Wifi};
            links = onlineLinks.get();
        }
        monitor->setLinkSource(links);
        platform = std::make_unique<FakePlatform>();
        makeContext();
    }

    // The app data holder made again, e.g. over a cache written after the first one read it
    // (a holder reads its cache once, when it is made).
    void remakeAppData()
    {
        const RefreshIntervals intervals = context->refreshIntervals();
        context.reset();
        appData.reset();
        appData = makeAppData();
        makeContext();
        context->setRefreshIntervals(intervals);
    }

    // Its toasts go where the pages' go: the root's hub, which the window's toast layer shows.
    std::unique_ptr<AppDataProvider> makeAppData()
    {
        AppDataOptions options = fx->options();
        options.toasts = &Root::toasts();
        return fx->make(std::move(options));
    }

    void makeContext()
    {
        if (!updates)
            updates = std::make_unique<UpdateService>(&fx->api, BuildPackageInfo::buildValues());
        FixedScreenContext::Parts parts{appData.get(), auth.get(),     theme.get(),
                                        utility.get(), monitor.get(), nav(),
                                        &Root::dialogs()};
        parts.storage = &fx->storage.storage();
        parts.services.api = &fx->api;
        parts.services.updates = updates.get();
        parts.services.images = fx->images.get();
        parts.services.toasts = &Root::toasts();
        context = std::make_unique<FixedScreenContext>(parts);
        loadingSeen = false;
        QObject::connect(appData.get(), &AppDataProvider::changed, appData.get(),
                         [this] { loadingSeen |= appData->isLoading(); });
    }

    // A page state made in C++ over these holders.
    template <typename T>
    std::unique_ptr<T> make()
    {
        return ScreenState::make<T>(context.get());
    }

    void dropHolders()
    {
        context.reset();
        updates.reset();
        monitor->tearDown();
        monitor.reset();
        onlineLinks.reset();
        utility.reset();
        theme.reset();
        appData.reset();
        auth.reset();
        platform.reset();
        fx.reset();
    }
};
