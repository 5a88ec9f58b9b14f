#pragma once
#include "services/storage_service.h"

#include <QCoro/QCoroTask>
#include <QObject>

// Whether the app is drawn light or dark; the choice is kept in local storage.
class ThemeProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(ThemeMode themeMode READ themeMode NOTIFY changed)
public:
    enum class ThemeMode { Light, Dark };
    Q_ENUM(ThemeMode)

    // Starts light, then reads the choice stored in `storage` without waiting for it.
    explicit ThemeProvider(StorageService storage, QObject *parent = nullptr);

    ThemeMode themeMode() const { return mode; }

    // Flips the mode at once, stores it, and notifies once the store has finished. A mode that
    // could not be stored stays for this run.
    QCoro::Task<void> toggleTheme();
    // The same, except that a mode that could not be stored is put back; tells how it went.
    QCoro::Task<StorageStatus> toggleThemeIfStored();

signals:
    void changed();

private:
    QCoro::Task<void> loadTheme();
    QCoro::Task<StorageStatus> flip(bool revertUnsaved);

    StorageService m_storage;
    ThemeMode mode = ThemeMode::Light;
};
