#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <cstdio>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "config/app_config.h"

#include "app/renderer_choice.h"
#include "app/root_navigator.h"
#include "app/tovix_app.h"
#include "providers/app_data_provider.h"
#include "services/connectivity_service.h"
#include "services/session_bus.h"
#include "services/storage_service.h"
#include "utils/private_files.h"
#ifdef TOVIX_AUTOMATION
#include "automation/automation_server.h"
#endif

Q_IMPORT_QML_PLUGIN(TovixPlugin)

#include "theme/app_fonts.h"
static void loadFonts()
{
    // From TOVIX_FONT_DIR or <appdir>/fonts; a missing family warns once and falls back.
    AppFonts::load(AppFonts::defaultDir());
}

// Quits after the first frame drawn once `route` is the top route (any frame when empty).
// The route is read on the UI thread just before each frame's scene is taken over, so the
// frame that ends the run is one that holds the route's page.
static void exitAfterFirstFrame(QQuickWindow *window, const QString &route)
{
    auto due = std::make_shared<std::atomic_bool>(route.isEmpty());
    if (!route.isEmpty())
        QObject::connect(window, &QQuickWindow::afterAnimating, window, [due, route] {
            const RootNavigator *navigator = TovixApp::navigatorKey();
            if (navigator->currentRoute() == route && navigator->topItem())
                due->store(true);
        });
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [due, done = std::make_shared<std::atomic_bool>(false)] {
            if (!due->load() || done->exchange(true))
                return;
            // The benchmarks stop their clock at this line, not at the exit.
            std::fputs("drawn\n", stdout);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // A fixed threshold: glibc raises it after the first large block is handed back, and every
    // later multi-megabyte reply body and its record pieces then stay resident in its pools.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Before anything reaches for D-Bus (the application object's accessibility bridge, the
    // keychain): without a session bus the libraries would start one that outlives the app.
    if (!SessionBus::preventAutolaunch())
        std::fprintf(stderr, "tovix: no session bus, so no keychain: the sign-in cannot be kept\n");
    // Scenes are drawn on the UI thread. Qt 6.4's threaded loop can drop a text node's last font
    // engine on the render thread, and FreeType's per-thread face table then leaves the UI
    // thread a freed face: the next text laid out in that font crashes the app. A still
    // screen draws nothing either way.
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    // Widgets too: the system print dialog needs them.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Tovix");
    QCoreApplication::setApplicationName("Tovix");
    QCoreApplication::setApplicationVersion(TOVIX_VERSION);
    // The settings and caches hold customer numbers and balances: for the user alone, also
    // what an older build left open.
    PrivateFiles::restrictAppFolders();
    // The stores as soon as their folders are named, and the long cached lists read on the
    // worker from here: the splash waits for them, and the read now overlaps the fonts, the
    // engine's load and the splash's pause instead of following them.
    const StorageService storage = StorageService::atDefaultPlaces();
    AppDataProvider::readCacheAhead(storage);
    loadFonts();
    QFont font("Poppins");
    QGuiApplication::setFont(font);
    QQuickStyle::setStyle("Material");
    // Before the first window: the software scene graph where OpenGL is drawn on the CPU.
    RendererChoice::apply();
#ifdef TOVIX_AUTOMATION
    // Built in unless configured with TOVIX_AUTOMATION=OFF, and listening only when the suites
    // name a socket: before the monitor starts, since it takes the suites' link reports.
    const auto automation = AutomationServer::fromEnvironment();
#endif
    // Started here, before the first screen; nothing waits for its first report.
    TovixApp::connectivityService()->init();
    // A desktop window has no orientation lock or system bar to style: the window is a
    // portrait phone-sized one.

    // A configuration fault is told on the page and on the console; the app still opens.
    const QString configError = AppConfig::load();
    if (!configError.isEmpty())
        std::fprintf(stderr, "tovix: %s\n", qPrintable(configError));

    // The root outlives the engine: the holders QML reads go only after the engine has.
    TovixApp root(storage);
    PrivateFiles::restrictFile(TovixApp::storage().preferencesFile());
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{"configError", configError}});
    if (!root.start(engine))
        return 1;
#ifdef TOVIX_AUTOMATION
    if (automation)
        automation->attach(root.window());
#endif
    // The start-up benchmarks time a cold start to the first frame drawn: with the value "home"
    // or "login", the first frame that holds that route's page.
    if (qEnvironmentVariableIsSet("TOVIX_EXIT_AFTER_FIRST_FRAME")) {
        const QString page = qEnvironmentVariable("TOVIX_EXIT_AFTER_FIRST_FRAME");
        exitAfterFirstFrame(root.window(), page == "home" || page == "login" ? "/" + page : QString());
    }
    return app.exec();
}
