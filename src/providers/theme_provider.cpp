/*
 * Keeps the light or dark mode: it reads the mode from storage on construction and writes it on
 * each toggle. Both toggles run through flip. flip sets the new mode before the save is awaited,
 * so themeMode already returns it, but emits changed only after the save ends, whether or not the
 * save stored it.
 */
#include "providers/theme_provider.h"

#include <QDebug>
#include <QPointer>

#include "utils/log.h"

ThemeProvider::ThemeProvider(StorageService storage, QObject *parent)
    : QObject(parent), m_storage(std::move(storage))
{
    loadTheme();
}

QCoro::Task<void> ThemeProvider::loadTheme()
{
    // If the provider is destroyed while storage is awaited, the coroutine returns without
    // touching it.
    QPointer<ThemeProvider> self(this);
    const std::optional<QString> stored = co_await m_storage.getThemeMode();
    if (!self)
        co_return;
    // Only the exact lower-case text counts.
    mode = stored && *stored == QLatin1String("dark") ? ThemeMode::Dark : ThemeMode::Light;
    emit changed();
}

QCoro::Task<void> ThemeProvider::toggleTheme()
{
    co_await flip(false);
}

QCoro::Task<StorageStatus> ThemeProvider::toggleThemeIfStored()
{
    return flip(true);
}

QCoro::Task<StorageStatus> ThemeProvider::flip(bool revertUnsaved)
{
    QPointer<ThemeProvider> self(this);
    const ThemeMode before = mode;
    mode = mode == ThemeMode::Light ? ThemeMode::Dark : ThemeMode::Light;
    // set remembers this toggle's mode. Example: a Light to Dark save fails after a second toggle
    // has already set Light, so mode differs from set and the later choice is not reverted.
    const ThemeMode set = mode;
    const QString text = mode == ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    const StorageStatus status = co_await m_storage.saveThemeMode(text);
    if (!self)
        co_return status;
    if (!status) {
        qCDebug(lcProviders) << "DEBUG: theme not saved:" << status.error;
        // Unless another toggle came meanwhile.
        if (revertUnsaved && mode == set)
            mode = before;
    }
    emit changed();
    co_return status;
}
