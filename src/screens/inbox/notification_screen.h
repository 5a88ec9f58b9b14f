#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "screens/shell/main_shell.h"

// The inbox of "/notifications": the broadcast notifications as the server sent them.
// NotificationScreen.qml draws it.
class NotificationScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString listState READ listState NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
public:
    explicit NotificationScreenState(QObject *parent = nullptr);

    QString listState() const; // "loading", "empty" or "list"
    QVariantList rows() const;  // message, type (upper case), time (as received)
    bool refreshing() const { return m_refreshing; }

    // Once, after the first frame; not awaited.
    Q_INVOKABLE void afterFirstFrame();
    // The pull: `refreshing` until the fetch has ended.
    Q_INVOKABLE void refresh();
    QCoro::Task<void> runRefresh();

signals:
    void changed();

private:
    MainShellState::Holders m_holders;
    bool m_fetched = false;
    bool m_refreshing = false;
};
