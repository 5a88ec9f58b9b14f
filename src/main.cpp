#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

#include "config/app_config.h"

#include "app/root_navigator.h"
#include "app/tovix_app.h"
#include "services/api_service.h"
#include "services/storage_token_source.h"

Q_IMPORT_QML_PLUGIN(TovixPlugin)

#include "theme/app_fonts.h"
static void loadFonts()
{
    // From TOVIX_FONT_DIR or <appdir>/fonts; a missing family warns once and falls back.
    AppFonts::load(AppFonts::defaultDir());
}

int main(int argc, char *argv[])
{
    // Widgets too: the system print dialog needs them.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Tovix");
    QCoreApplication::setApplicationName("Tovix");
    QCoreApplication::setApplicationVersion(TOVIX_VERSION);
    loadFonts();
    QFont font("Poppins");
    QGuiApplication::setFont(font);
    QQuickStyle::setStyle("Material");
    // A desktop window has no orientation lock or system bar to style: the window is a
    // portrait phone-sized one.

    // A configuration fault is told on the page and on the console; the app still opens.
    const QString configError = AppConfig::load();
    if (!configError.isEmpty())
        std::fprintf(stderr, "tovix: %s\n", qPrintable(configError));

    // The back-office client reads the stored token per request and diverts through the root navigator.
    static StorageTokenSource tokenSource;
    ApiService::instance().setTokenSource(&tokenSource);
    ApiService::instance().setNavigator(TovixApp::navigatorKey());

    QQmlApplicationEngine engine;
    engine.setInitialProperties({{"configError", configError}});
    TovixApp root;
    if (!root.start(engine))
        return 1;
    return app.exec();
}
