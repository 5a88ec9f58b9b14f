#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

#include "config/app_config.h"

Q_IMPORT_QML_PLUGIN(TovixPlugin)

static void loadFonts()
{
    const QString dir = qEnvironmentVariable("TOVIX_FONT_DIR",
                                             QCoreApplication::applicationDirPath() + "/fonts");
    const auto files = QDir(dir).entryList({"*.ttf"}, QDir::Files);
    for (const QString &file : files)
        QFontDatabase::addApplicationFont(dir + "/" + file);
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
