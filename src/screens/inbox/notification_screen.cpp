#include "screens/inbox/notification_screen.h"

#include "providers/app_data_provider.h"
#include "utils/detached_task.h"

#include <QPointer>

NotificationScreenState::NotificationScreenState(QObject *parent)
    : QObject(parent), m_holders(MainShellState::holdersInUse())
{
    connect(m_holders.appData, &AppDataProvider::changed, this, &NotificationScreenState::changed);
}

QString NotificationScreenState::listState() const
{
    const AppDataProvider *data = m_holders.appData;
    if (!data->notifications().isEmpty())
        return QStringLiteral("list");
    return data->isLoading() ? QStringLiteral("loading") : QStringLiteral("empty");
}

QVariantList NotificationScreenState::rows() const
{
    QVariantList list;
    for (const BroadcastModel &n : m_holders.appData->notifications()) {
        list.append(QVariantMap{{QStringLiteral("message"), n.message},
                                {QStringLiteral("type"), n.type.toUpper()},
                                {QStringLiteral("time"), n.createdTime}});
    }
    return list;
}

void NotificationScreenState::afterFirstFrame()
{
    if (m_fetched)
        return;
    m_fetched = true;
    Tasks::detach(m_holders.appData->fetchNotifications());
}

void NotificationScreenState::refresh()
{
    if (m_refreshing)
        return;
    Tasks::detach(runRefresh());
}

QCoro::Task<void> NotificationScreenState::runRefresh()
{
    QPointer<NotificationScreenState> self(this);
    m_refreshing = true;
    emit changed();
    co_await m_holders.appData->fetchNotifications();
    if (!self)
        co_return;
    m_refreshing = false;
    emit changed();
}
