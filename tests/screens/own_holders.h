#pragma once
// Holders of a suite's own, signed in over a back office already listening at AppConfig's
// address: their own stores, client, picture cache, update service and toast hub (the toasts
// shown collected), a fake picker and cropper, and the pages' context over them with the
// root's navigator and dialog host. One per test; a suite's office derives from it.
#include <QTemporaryDir>

#include <chrono>
#include <memory>

#include "app/screen_context.h"
#include "app/screen_state.h"
#include "app/tovix_app.h"
#include "platform/package_info.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "services/api_service.h"
#include "services/network_image_cache.h"
#include "services/storage_token_source.h"
#include "services/update_service.h"
#include "support/fake_connectivity.h"
#include "support/fake_platform.h"
#include "support/root_parts.h"
#include "support/storage_sandbox.h"
#include "utils/dialog_host.h"
#include "utils/toast_hub.h"

struct OwnHolders {
    StorageSandbox storage{StorageSandbox::Secure::Memory};
    QTemporaryDir dir;
    ToastHub hub;
    StorageTokenSource tokens{storage.storage(), &hub};
    ApiService api;
    std::unique_ptr<NetworkImageCache> images;
    std::unique_ptr<UpdateService> updates;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<AppDataProvider> appData;
    std::unique_ptr<ThemeProvider> theme;
    UtilityBalanceProvider utility;
    ConnectivityMonitor monitor{&hub};
    FakePlatform platform;
    FakeImagePicker picker;
    FakeImageCropper cropper;
    std::unique_ptr<FixedScreenContext> context;
    QStringList toasts;

    struct Tuning {
        std::chrono::milliseconds jobPoll{2500};
        // The data holder follows the sign-in, and a sign-out awaits it, as the app wires them.
        bool wiredAsTheApp = false;
        RefreshIntervals refresh;
    };

    // Signs `user` in and builds the holders and the context; false when the sign-in failed.
    bool signIn(const QString &user, const QString &password, const Tuning &tuning)
    {
        api.setTokenSource(&tokens);
        images = std::make_unique<NetworkImageCache>(dir.filePath("images"));
        updates = std::make_unique<UpdateService>(&api, BuildPackageInfo::buildValues());
        theme = std::make_unique<ThemeProvider>(storage.storage());
        auth = std::make_unique<AuthProvider>(storage.storage(), &api);
        if (!QCoro::waitFor(auth->login(user, password, false)))
            return false;
        AppDataOptions options;
        options.storage = storage.storage();
        options.api = &api;
        options.images = images.get();
        options.toasts = &hub;
        options.heartbeatInterval = std::chrono::hours(1);
        options.jobPollInterval = tuning.jobPoll;
        appData = std::make_unique<AppDataProvider>(options);
        if (tuning.wiredAsTheApp) {
            appData->followSignIn(auth.get());
            AppDataProvider *data = appData.get();
            auth->setBeforeSignOut(data, [data] { return data->beforeSignOut(); });
        }
        // Its start-up cache load over, however long the worker takes: a second load waits for it.
        QCoro::waitFor(appData->loadFromCache());
        FixedScreenContext::Parts parts{appData.get(), auth.get(), theme.get(), &utility, &monitor,
                                        TovixApp::navigatorKey(), &Root::dialogs()};
        parts.storage = &storage.storage();
        parts.services = {.api = &api, .updates = updates.get(), .images = images.get(), .toasts = &hub,
                          .imagePicker = &picker, .imageCropper = &cropper};
        parts.refresh = tuning.refresh;
        context = std::make_unique<FixedScreenContext>(parts);
        m_toastWatch = QObject::connect(&hub, &ToastHub::toastRequested,
                                        [this](const Toast &toast) { toasts << toast.message; });
        return true;
    }

    // The holders and their dialogs gone; a suite's office calls it before its back office goes.
    void dropHolders()
    {
        QObject::disconnect(m_toastWatch);
        Root::dialogs().dismissAll();
        context.reset();
        appData.reset();
        auth.reset();
    }
    ~OwnHolders() { dropHolders(); }

    template <typename T> std::unique_ptr<T> make() { return ScreenState::make<T>(context.get()); }

private:
    QMetaObject::Connection m_toastWatch;
};
