#pragma once
#include <QCoro/QCoroTask>
#include <QObject>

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

    // Flips the mode at once, stores it, and notifies once the store has finished.
    QCoro::Task<void> toggleTheme();

signals:
    void changed();

private:
    QCoro::Task<void> loadTheme();

    ThemeMode mode = ThemeMode::Light;
};
