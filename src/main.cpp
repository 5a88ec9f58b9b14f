#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

#include "config/app_config.h"

Q_IMPORT_QML_PLUGIN(TovixPlugin)

#include "theme/app_fonts.h"
static void loadFonts()
{
    // From TOVIX_FONT_DIR or <appdir>/fonts; a missing family warns once and falls back.
    AppFonts::load(AppFonts::defaultDir());
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Tovix");
    QCoreApplication::setApplicationName("Tovix");
    QCoreApplication::setApplicationVersion(TOVIX_VERSION);
    loadFonts();
    QFont font("Poppins");
    QGuiApplication::setFont(font);
    QQuickStyle::setStyle("Material");

    // A configuration fault is told on the page and on the console; the app still opens.
    const QString configError = AppConfig::load();
    if (!configError.isEmpty())
        std::fprintf(stderr, "tovix: %s\n", qPrintable(configError));

    QQmlApplicationEngine engine;
    engine.setInitialProperties({{"configError", configError}});
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl("qrc:/qt/qml/Tovix/Main.qml"));
    return app.exec();
}
