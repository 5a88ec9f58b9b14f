#pragma once
// Pictures of the screens for the docs: taken only when TOVIX_SCREENSHOT_DIR names a folder,
// with the app's fonts from TOVIX_FONT_DIR when given.
#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>

#include "theme/app_fonts.h"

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

} // namespace Screenshots
