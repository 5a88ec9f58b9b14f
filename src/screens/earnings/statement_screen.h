#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/screen_state.h"
#include "models/transaction_model.h"
#include "utils/record_list_model.h"

class PageRefresh;

// "Transaction History", page 7 of the shell: every movement of the agent's balance, in the
// server's order. The first load runs after the first frame; a 4 s timer from the page's
// creation refreshes silently while page 7 is the current page. StatementScreen.qml draws it.
class StatementScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RecordListModel *rows READ rows CONSTANT)
    // "loading" (a spinner), "list" or "empty".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
public:
    explicit StatementScreenState(QObject *parent = nullptr);
    ~StatementScreenState() override;

    // The server's wall-clock time, never converted: "yyyy-MM-dd hh:mm AM"; text that does not
    // read with every "T" made a blank, cut before its first ".".
    static QString formatDateTime(const QString &stamp);
    // One card: key, type, amount, amountColor (ARGB text), description, time, ref, balance.
    static QVariantMap card(const TransactionModel &line);
    // What identifies a line: lines have no id, so what a line says (the model tells equal
    // ones apart).
    static QString keyOf(const TransactionModel &line);

    RecordsModel<TransactionModel> *rows() const { return m_rows; }
    QString mode() const;
    bool refreshing() const { return m_refreshing; }

    // Pull-to-refresh, with the loading flag; `refreshing` until the reply is in.
    Q_INVOKABLE void refresh();

signals:
    void changed();

protected:
    void contextReady() override;
    void started() override;
    void afterFirstFrame() override;

private:
    void rebuild();

    RecordsModel<TransactionModel> *m_rows;
    PageRefresh *m_refresh;
    bool m_refreshing = false;
};
