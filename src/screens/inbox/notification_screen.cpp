/*
 * Mirrors AppDataProvider's notifications into a keyed row model. A change on any of the three
 * topics rebuilds the rows and emits changed, and listState is derived from the same data. The
 * first fetch starts after the first frame; refresh runs it again with the refreshing flag set.
 */
#include "screens/inbox/notification_screen.h"

#include "providers/app_data_provider.h"
#include "utils/detached_task.h"

#include <QPointer>

NotificationScreenState::NotificationScreenState(QObject *parent) : ScreenState(parent) {}

void NotificationScreenState::contextReady()
{
    for (auto topic : {&AppDataProvider::notificationsChanged, &AppDataProvider::loadingChanged, &AppDataProvider::answersChanged}) {
        connect(appData(), topic, this, [this] {
            m_rowModel.setRows(rows());
            emit changed();
        });
    }
    m_rowModel.setRows(rows());
}

QString NotificationScreenState::listState() const
{
    const AppDataProvider *data = appData();
    if (!data->notifications().isEmpty())
        return QStringLiteral("list");
    // An empty list reads as loading only while the notifications request is still awaiting its
    // answer.
    return data->awaitsAnswer(AppDataProvider::Notifications) ? QStringLiteral("loading") : QStringLiteral("empty");
}

QVariantList NotificationScreenState::rows() const
{
    QVariantList list;
    for (const BroadcastModel &n : appData()->notifications()) {
        list.append(QVariantMap{{QStringLiteral("key"), n.id},
                                {QStringLiteral("message"), n.message},
                                {QStringLiteral("type"), n.type.toUpper()},
                                {QStringLiteral("time"), n.createdTime}});
    }
    return list;
}

void NotificationScreenState::afterFirstFrame()
{
    Tasks::detach(appData()->fetchNotifications());
}

void NotificationScreenState::refresh()
{
    // A pull made while a fetch is already running is dropped.
    if (m_refreshing)
        return;
    Tasks::detach(runRefresh());
}

QCoro::Task<void> NotificationScreenState::runRefresh()
{
    QPointer<NotificationScreenState> self(this);
    m_refreshing = true;
    emit changed();
    co_await appData()->fetchNotifications();
    // The page may close during the fetch. The QPointer then reads null and the flag is left
    // alone.
    if (!self)
        co_return;
    m_refreshing = false;
    emit changed();
}
