#pragma once
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/screen_state.h"
#include "utils/keyed_list_model.h"

class ComplaintModel;

// Page 11 of the main shell: the agent's complaints, newest first as the holder keeps them,
// each opening its chat (page 12). ComplaintListScreen.qml draws it.
class ComplaintListScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
    // "loading" (a foreground fetch with nothing to show), "empty" or "list".
    Q_PROPERTY(QString listState READ listState NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
public:
    explicit ComplaintListScreenState(QObject *parent = nullptr);

    KeyedListModel *rows() { return &m_rows; }
    QString listState() const;
    bool refreshing() const { return m_refreshing; }

    // One row: key (the id), phone, time, line ("DIALOG • Rs. 1500.00"), status (upper case),
    // statusColor, message (the last one, or "No messages yet") and hasMessage.
    static QVariantMap rowOf(const ComplaintModel &complaint, const QDateTime &now);

    // The pull: the holder's fetch in the foreground; `refreshing` until it has ended.
    Q_INVOKABLE void refresh();
    QCoro::Task<void> runRefresh();
    // A row's tap: that complaint becomes the active one, then the chat page shows.
    Q_INVOKABLE void open(qint64 complaintId);
    // The back arrow: the home page.
    Q_INVOKABLE void goBack();

signals:
    void changed();

protected:
    void contextReady() override;
    void afterFirstFrame() override;

private:
    void rebuild();

    KeyedListModel m_rows;
    bool m_refreshing = false;
};
