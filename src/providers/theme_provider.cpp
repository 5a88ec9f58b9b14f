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
    QPointer<ThemeProvider> self(this);
    mode = mode == ThemeMode::Light ? ThemeMode::Dark : ThemeMode::Light;
    const QString text = mode == ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    const StorageStatus status = co_await StorageService::saveThemeMode(text);
    if (!self)
        co_return;
    if (!status)
        qCDebug(lcProviders) << "DEBUG: theme not saved:" << status.error;
    emit changed();
}
