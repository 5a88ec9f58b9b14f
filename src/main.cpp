#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include "app/tovix_app.h"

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

    QQmlApplicationEngine engine;
    TovixApp root;
    if (!root.start(engine))
        return 1;
    return app.exec();
}
