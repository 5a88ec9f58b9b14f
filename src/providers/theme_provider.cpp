#include "providers/theme_provider.h"

#include <QDebug>
#include <QPointer>

#include "services/storage_service.h"
#include "utils/log.h"

ThemeProvider::ThemeProvider(QObject *parent) : QObject(parent)
{
    loadTheme();
}

QCoro::Task<void> ThemeProvider::loadTheme()
{
    QPointer<ThemeProvider> self(this);
    const std::optional<QString> stored = co_await StorageService::getThemeMode();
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
    const ThemeMode set = mode;
    const QString text = mode == ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    const StorageStatus status = co_await StorageService::saveThemeMode(text);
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
