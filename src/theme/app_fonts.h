#pragma once
#include <QString>
#include <QStringList>

// The app's font files (Poppins, Source Code Pro), loaded once at start from disk.
class AppFonts {
public:
    // TOVIX_FONT_DIR, or the fonts folder beside the executable.
    static QString defaultDir();
    // Loads every font file in dir. A family still missing afterwards gets one console
    // warning and text falls back to the system font; returns the missing families.
    static QStringList load(const QString &dir);
};
