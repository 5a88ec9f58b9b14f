#pragma once
// Loads the real window offscreen for the QML tests of this folder.
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QCoro/QCoroTask>

#include <memory>

#include "quick_items.h"
#include "app/root_navigator.h"
#include "app/screen_context.h"
#include "app/tovix_app.h"
#include "services/storage_service.h"
#include "support/root_parts.h"
#include "support/storage_sandbox.h"
#include "support/waits.h"
#include "utils/dialog_host.h"
#include "app/biometric_lock_wrapper.h"
#include "theme/app_fonts.h"

Q_IMPORT_QML_PLUGIN(TovixPlugin)

// The app's style, and a lock that finds biometrics off without reading the stores; a test
// that needs another setting sets its own source afterwards.
inline void useAppStyle()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    BiometricLockWrapper::setBiometricSettingSource([]() -> QCoro::Task<bool> { co_return false; });
}

// The app's own fonts, loaded as main loads them, for a test of what fits in how much room:
// the system's fallback font has other widths. False when they have not been fetched.
inline bool useAppFonts()
{
    if (!AppFonts::load(qEnvironmentVariable("TOVIX_SOURCE_DIR") + "/.deps/fonts").isEmpty())
        return false;
    QGuiApplication::setFont(QFont(QStringLiteral("Poppins")));
    return true;
}

struct AppWindow {
    // The stores the root's holders read (the stored theme, the biometric flag) are the
    // test's own: the given context's, else these.
    StorageSandbox storage{StorageSandbox::Secure::Memory};
    ScreenContext *context = nullptr; // the root's own unless a test gives its holders
    TovixApp app;                     // outlives the engine, as in main
    std::unique_ptr<FixedScreenContext> ownContext; // made by useParts; outlives the engine
    QQmlApplicationEngine engine;

    AppWindow() : app(storage.storage()) {}
    explicit AppWindow(ScreenContext *holders) : context(holders), app(storesOf(holders, storage)) {}

    // The root's holders, each made now, its stores and its services, to change one or two
    // of them for a window.
    static FixedScreenContext::Parts rootParts()
    {
        ScreenContext *root = TovixApp::rootContext();
        FixedScreenContext::Parts parts{root->appData(),      root->auth(),          root->theme(),
                                        root->utility(),      root->connectivity(), root->rootNavigator(),
                                        root->dialogs(),      root->signIn(),        &root->storage()};
        parts.services = rootServices();
        return parts;
    }

    // The root's client, update service, picture cache and toast hub alone.
    static PageServices rootServices() { return Root::services(); }
    // The stores a suite's context was given, if any.
    static const StorageService *storesOf(const ScreenContext *context)
    {
        const auto *fixed = qobject_cast<const FixedScreenContext *>(context);
        return fixed ? fixed->parts().storage : nullptr;
    }
    static StorageService storesOf(const ScreenContext *context, const StorageSandbox &own)
    {
        const StorageService *given = storesOf(context);
        return given ? *given : own.storage();
    }
    // The window over those parts instead of the root's own context.
    FixedScreenContext *useParts(const FixedScreenContext::Parts &parts)
    {
        ownContext = std::make_unique<FixedScreenContext>(parts);
        context = ownContext.get();
        return ownContext.get();
    }

    bool load()
    {
        if (!app.start(engine, context))
            return false;
        return QTest::qWaitForWindowExposed(app.window());
    }

    QQuickWindow *window() const { return app.window(); }

    // The window over a suite's own holders: `context` becomes the pages' context once the
    // window is up (loading installs the app's), and a token is stored for the shell's
    // requests.
    bool loadOver(ScreenContext *context)
    {
        if (!load())
            return false;
        ScreenContext::install(&engine, context);
        // Where the root's client reads it, and where the suite's holders do.
        QCoro::waitFor(TovixApp::storage().saveToken(QStringLiteral("agent-token-1")));
        if (const StorageService *given = storesOf(context))
            QCoro::waitFor(given->saveToken(QStringLiteral("agent-token-1")));
        return true;
    }

    // The first item of that name in the visual tree (Loader and Repeater items included).
    QQuickItem *find(const char *objectName) const
    {
        return findIn(window()->contentItem(), QString::fromLatin1(objectName));
    }

    // The same among the items shown.
    QQuickItem *shown(const char *objectName) const
    {
        return visibleIn(window()->contentItem(), QString::fromLatin1(objectName));
    }

    // A tap at the item's centre.
    void tap(QQuickItem *item) const
    {
        QVERIFY(item);
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(item));
    }

    // Lets layouts settle: positioners place their items when the next frame is prepared.
    static bool waitForFrame(QQuickWindow *window)
    {
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        window->update();
        return frames.wait(Waits::patienceMs);
    }

    // The centre of an item in window coordinates, laid out as the next frame will draw it:
    // on a loaded machine a positioner may not have placed a fresh item yet.
    static QPoint centreOf(QQuickItem *item)
    {
        QList<QQuickItem *> chain;
        for (QQuickItem *i = item; i; i = i->parentItem())
            chain.prepend(i);
        for (QQuickItem *i : chain)
            i->ensurePolished();
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // The topmost visible item that takes a press at this point, as Qt Quick would find it.
    QQuickItem *itemAt(QPoint point) const
    {
        return deepestAt(window()->contentItem(), QPointF(point));
    }

    static QQuickItem *deepestAt(QQuickItem *item, QPointF scenePoint)
    {
        if (!item->isVisible() || !item->isEnabled())
            return nullptr;
        auto children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (QQuickItem *hit = deepestAt(*it, scenePoint))
                return hit;
        }
        const QPointF local = item->mapFromScene(scenePoint);
        if (item->acceptedMouseButtons() != Qt::NoButton && item->contains(local))
            return item;
        return nullptr;
    }
};

// Starts every test from one splash page with nothing open.
inline void resetNavigation()
{
    TovixApp::navigatorKey()->pushNamedAndRemoveAll(QStringLiteral("/"));
}

// The end of a test's window: dialogs closed, back to the splash page, then the window gone.
inline void closeWindow(std::unique_ptr<AppWindow> &app)
{
    Root::dialogs().dismissAll();
    resetNavigation();
    QTest::qWait(50);
    app.reset();
}
