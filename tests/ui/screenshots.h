#pragma once
// Pictures of the screens for the docs: taken only when TOVIX_SCREENSHOT_DIR names a folder,
// with the app's fonts from TOVIX_FONT_DIR when given.
#include <QCoro/QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

#include "providers/theme_provider.h"
#include "theme/app_fonts.h"
#include "theme/theme.h"

namespace Screenshots {

inline bool wanted()
{
    static const bool on = [] {
        if (!qEnvironmentVariableIsSet("TOVIX_SCREENSHOT_DIR"))
            return false;
        if (qEnvironmentVariableIsSet("TOVIX_FONT_DIR")) {
            AppFonts::load(qEnvironmentVariable("TOVIX_FONT_DIR"));
            QGuiApplication::setFont(QFont(QStringLiteral("Poppins")));
        }
        return true;
    }();
    return on;
}

inline void save(QQuickWindow *window, const QString &name)
{
    window->grabWindow().save(QDir(qEnvironmentVariable("TOVIX_SCREENSHOT_DIR")).filePath(name + ".png"));
}

// "<name>-light" and "<name>-dark", each once the switched theme has settled; the window is
// light again afterwards.
inline void saveInBothThemes(QQuickWindow *window, ThemeProvider *theme, const QString &name)
{
    if (!wanted())
        return;
    for (bool dark : {false, true}) {
        if (dark != (theme->themeMode() == ThemeProvider::ThemeMode::Dark))
            QCoro::waitFor(theme->toggleTheme());
        Theme::instance()->setDark(dark);
        QTest::qWait(900);
        save(window, name + (dark ? "-dark" : "-light"));
    }
    QCoro::waitFor(theme->toggleTheme());
    Theme::instance()->setDark(false);
}

} // namespace Screenshots
