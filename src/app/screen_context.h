#pragma once
#include <QObject>
#include <QPointer>

#include <chrono>

#include "utils/tick_source.h"

class ApiService;
class AppDataProvider;
class AuthProvider;
class ConnectivityService;
class DialogHost;
class ImageCropper;
class ImagePicker;
class NetworkImageCache;
class QQmlEngine;
class RootNavigator;
class SettingsChannel;
class ShareSheet;
class SignInView;
class StorageService;
class ThemeProvider;
class ToastHub;
class UpdateService;
class UtilityBalanceProvider;

// The services and platform facilities a page works with. The client, the update service, the
// picture cache and the toast hub are the builder's to give: a page that asks for one left
// null is a mistake (an assertion in debug builds). The platform facilities left null are the
// process's own: the desktop one, or the one a test installed there.
struct PageServices {
    ApiService *api = nullptr;
    UpdateService *updates = nullptr;
    NetworkImageCache *images = nullptr;
    ToastHub *toasts = nullptr;
    ImagePicker *imagePicker = nullptr;
    ImageCropper *imageCropper = nullptr;
    ShareSheet *shareSheet = nullptr;
    SettingsChannel *settingsChannel = nullptr;
};

// The periods of the pages' timed work: their silent refreshes (PageRefresh), the complaint
// chat's poll, and the few delays a page waits out.
struct RefreshIntervals {
    std::chrono::milliseconds shell{30000};
    std::chrono::milliseconds home{4000};
    std::chrono::milliseconds history{4000};
    std::chrono::milliseconds statement{4000};
    std::chrono::milliseconds deposit{4000};
    std::chrono::milliseconds complaintChat{3000};
    // The profile photo: from the picker's answer to the cropper.
    std::chrono::milliseconds photoCrop{200};
    // The assistant: how long its own notice shows, and the second scroll after a send.
    std::chrono::milliseconds chatNotice{4000};
    std::chrono::milliseconds chatSendScroll{100};
};

// What every page's state object works with: the shared holders, the sign-in state as the
// frame sees it, the root navigator, the dialog host, and the platform facilities and
// services a page uses; pages and widget states reach none of them another way. The app
// installs one over the root's holders on its engine; tests and benchmarks install one over
// their own. State objects made by QML find it through their engine, and so do the QML
// singletons of the holders; those made in C++ are given it.
class ScreenContext : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual AppDataProvider *appData() const = 0;
    virtual AuthProvider *auth() const = 0;
    virtual ThemeProvider *theme() const = 0;
    virtual UtilityBalanceProvider *utility() const = 0;
    virtual ConnectivityService *connectivity() const = 0;
    // The signed-in flag and logout for the frame (the lock, the app data holder).
    virtual SignInView *signIn() const = 0;
    virtual RootNavigator *rootNavigator() const = 0;
    virtual DialogHost *dialogs() const = 0;
    // The app's stores (the preferences, the secure store, the cache).
    virtual const StorageService &storage() const = 0;

    // The facilities and services; never null.
    virtual ApiService *api() const = 0;
    virtual UpdateService *updates() const = 0;
    virtual NetworkImageCache *images() const = 0;
    virtual ToastHub *toasts() const = 0;
    virtual ImagePicker *imagePicker() const = 0;
    virtual ImageCropper *imageCropper() const = 0;
    virtual ShareSheet *shareSheet() const = 0;
    virtual SettingsChannel *settingsChannel() const = 0;

    // The app's own unless a test gives others.
    virtual RefreshIntervals refreshIntervals() const { return {}; }
    // The tick source of a page's periodic work, a child of `owner`: a timer's unless a test
    // gives its own.
    virtual TickSource *makeTicks(QObject *owner) const { return ::makeTicks({}, owner); }

    // The context installed on the engine that made `object`, or on `engine`; nullptr when
    // none was.
    static ScreenContext *of(const QObject *object);
    static ScreenContext *ofEngine(const QQmlEngine *engine);
    // Not owned: it must outlive the engine's objects.
    static void install(QQmlEngine *engine, ScreenContext *context);
};

// A context over holders someone else owns (tests, benchmarks). Without a sign-in view of its
// own it gives one over `auth`; the dialog host, the stores and the services must be given.
class FixedScreenContext final : public ScreenContext {
    Q_OBJECT
public:
    struct Parts {
        AppDataProvider *appData = nullptr;
        AuthProvider *auth = nullptr;
        ThemeProvider *theme = nullptr;
        UtilityBalanceProvider *utility = nullptr;
        ConnectivityService *connectivity = nullptr;
        RootNavigator *rootNavigator = nullptr;
        DialogHost *dialogs = nullptr;
        SignInView *signIn = nullptr;
        const StorageService *storage = nullptr; // must outlive the context
        PageServices services;
        RefreshIntervals refresh;
        TickMaker ticks; // empty: timers
    };
    explicit FixedScreenContext(const Parts &parts, QObject *parent = nullptr)
        : ScreenContext(parent), m_parts(parts)
    {
    }

    AppDataProvider *appData() const override { return m_parts.appData; }
    AuthProvider *auth() const override { return m_parts.auth; }
    ThemeProvider *theme() const override { return m_parts.theme; }
    UtilityBalanceProvider *utility() const override { return m_parts.utility; }
    ConnectivityService *connectivity() const override { return m_parts.connectivity; }
    SignInView *signIn() const override;
    RootNavigator *rootNavigator() const override { return m_parts.rootNavigator; }
    DialogHost *dialogs() const override;
    const StorageService &storage() const override;
    ApiService *api() const override;
    UpdateService *updates() const override;
    NetworkImageCache *images() const override;
    ToastHub *toasts() const override;
    ImagePicker *imagePicker() const override;
    ImageCropper *imageCropper() const override;
    ShareSheet *shareSheet() const override;
    SettingsChannel *settingsChannel() const override;
    RefreshIntervals refreshIntervals() const override { return m_parts.refresh; }
    TickSource *makeTicks(QObject *owner) const override { return ::makeTicks(m_parts.ticks, owner); }
    // For the states started from now on.
    void setRefreshIntervals(const RefreshIntervals &intervals) { m_parts.refresh = intervals; }
    const Parts &parts() const { return m_parts; }

private:
    Parts m_parts;
    mutable QPointer<SignInView> m_authSignIn;
};
