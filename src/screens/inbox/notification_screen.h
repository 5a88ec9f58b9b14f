#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "app/screen_state.h"
#include "utils/keyed_list_model.h"

// The inbox of "/notifications": the broadcast notifications as the server sent them.
// NotificationScreen.qml draws it.
class NotificationScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString listState READ listState NOTIFY changed)
    // The rows keyed by notification id.
    Q_PROPERTY(KeyedListModel *rowModel READ rowModel CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
public:
    explicit NotificationScreenState(QObject *parent = nullptr);

    QString listState() const; // "loading", "empty" or "list"
    QVariantList rows() const;  // key (the id), message, type (upper case), time (as received)
    KeyedListModel *rowModel() { return &m_rowModel; }
    bool refreshing() const { return m_refreshing; }

    // The pull: `refreshing` until the fetch has ended.
    Q_INVOKABLE void refresh();
    QCoro::Task<void> runRefresh();

signals:
    void changed();

protected:
    void contextReady() override;
    // The fetch, once; not awaited.
    void afterFirstFrame() override;

private:
    KeyedListModel m_rowModel;
    bool m_refreshing = false;
};
