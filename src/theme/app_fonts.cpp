/*
 * Registers every font file in a folder with Qt's font database, then checks that the two families
 * the theme names are known, warning once per missing family.
 */
#include "theme/app_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

#include "theme/app_theme.h"
#include "utils/log.h"

QString AppFonts::defaultDir()
{
    // A set variable wins even when empty; only an unset one falls back to the fonts folder beside
    // the executable.
    return qEnvironmentVariable("TOVIX_FONT_DIR",
                                QCoreApplication::applicationDirPath() + "/fonts");
}

QStringList AppFonts::load(const QString &dir)
{
    const QDir folder(dir);
    const auto files = folder.entryList({"*.ttf", "*.otf", "*.woff", "*.woff2"}, QDir::Files);
    for (const QString &file : files)
        QFontDatabase::addApplicationFont(folder.filePath(file));

    QStringList missing;
    // Read after registering and covering system fonts too, so a Poppins installed on the system
    // also counts as found.
    const QStringList families = QFontDatabase::families();
    for (const char *family : {AppTheme::fontFamily, AppTheme::monoFontFamily}) {
        const QString name = QString::fromLatin1(family);
        if (families.contains(name))
            continue;
        missing.append(name);
        qCWarning(lcTheme, "Font %s not found in %s; using the system font", family,
                 qPrintable(QDir::toNativeSeparators(dir)));
    }
    return missing;
}
