#pragma once
#include <QCoro/QCoroTask>
#include <QObject>

struct StorageStatus;

// Whether the app is drawn light or dark; the choice is kept in local storage.
class ThemeProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(ThemeMode themeMode READ themeMode NOTIFY changed)
public:
    enum class ThemeMode { Light, Dark };
    Q_ENUM(ThemeMode)

    // Starts light, then reads the stored choice without waiting for it.
    explicit ThemeProvider(QObject *parent = nullptr);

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

    ThemeMode mode = ThemeMode::Light;
};
