#pragma once
#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/screen_state.h"
#include "models/fund_request_model.h"
#include "models/recharge_model.h"
#include "providers/app_data_provider.h"
#include "utils/record_list_model.h"

class PageRefresh;
struct HistoryQuery;

// "Activity History", page 3 of the shell: the agent's recharges and fund requests for an
// optional date range and search text, filtered again on the device as the agent types.
// Refreshes both lists silently every 4 s while page 3 is the current page; the first load
// runs after the first frame (the shell builds its pages at its own start).
// HistoryScreen.qml draws it.
class HistoryScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QString fromDateText READ fromDateText NOTIFY changed)
    Q_PROPERTY(QString toDateText READ toDateText NOTIFY changed)
    Q_PROPERTY(RecordListModel *rechargeRows READ rechargeRows CONSTANT)
    Q_PROPERTY(RecordListModel *fundRows READ fundRows CONSTANT)
    Q_PROPERTY(QString rechargeMode READ rechargeMode NOTIFY changed)
    Q_PROPERTY(QString fundMode READ fundMode NOTIFY changed)
    Q_PROPERTY(QVariantList banners READ banners NOTIFY changed)
public:
    enum Tab { RechargeTab = 0, FundTab = 1 };

    // The days the date fields can pick.
    static QDate firstPickableDay() { return QDate(2020, 1, 1); }
    static QDate lastPickableDay() { return QDate(2030, 1, 1); }

    explicit HistoryScreenState(QObject *parent = nullptr);
    ~HistoryScreenState() override;

    // The filter on the device; `query` is the search text lower-cased, blanks kept.
    static bool passes(const RechargeModel &recharge, const QString &query);
    static bool passes(const FundRequestModel &fund, const QString &query);
    // A fund request's time: local time as "yyyy-MM-dd hh:mm AM"; text that does not read
    // with every "T" made a blank, cut before its first ".".
    static QString formatDateTime(const QString &stamp);
    // "REF: " and the reference message, or "#" and the id when there is none.
    static QString refText(const FundRequestModel &fund);
    // The home row with the amount grouped ("Rs. 1,500.00"), keyed by the job id.
    static QVariantMap rechargeRow(const RechargeModel &recharge);
    static QVariantMap fundRow(const FundRequestModel &fund);
    // A picked day as the date field shows it ("05 Mar 2025").
    static QString dayText(const std::optional<QDate> &day);

    // What the next refresh sends.
    HistoryQuery query(bool silent) const;

    int currentTab() const { return m_currentTab; }
    void setCurrentTab(int tab);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString fromDateText() const { return dayText(m_fromDate); }
    QString toDateText() const { return dayText(m_toDate); }
    std::optional<QDate> fromDate() const { return m_fromDate; }
    std::optional<QDate> toDate() const { return m_toDate; }
    RecordsModel<RechargeModel> *rechargeRows() const { return m_rechargeRows; }
    RecordsModel<FundRequestModel> *fundRows() const { return m_fundRows; }
    // "loading" (a spinner), "empty" or "list".
    QString rechargeMode() const { return modeOf(m_rechargeRows->count() > 0, AppDataProvider::Recharges); }
    QString fundMode() const { return modeOf(m_fundRows->count() > 0, AppDataProvider::Funds); }
    QVariantList banners() const;

    // The search button and pull-to-refresh on either tab: both lists, with the loading flag.
    // The pull indicator closes at once; nothing waits for the replies.
    Q_INVOKABLE void search();
    Q_INVOKABLE void pullToRefresh();
    // A tap on the FROM DATE (true) or TO DATE field: the date picker; a picked day is kept
    // for the next refresh, a cancel changes nothing.
    Q_INVOKABLE void pickDate(bool from);
    QCoro::Task<void> runPickDate(bool from);
    // A tap on a row of the recharge tab: the detail dialog of that recharge.
    Q_INVOKABLE void openRecharge(int row);

signals:
    void changed();

protected:
    void contextReady() override;
    void started() override;
    void afterFirstFrame() override;

private:
    void refreshData(bool silent = false);
    // The rows of each list, after a change of the list or of the filter.
    void showRecharges();
    void showFunds();
    QString modeOf(bool anyRows, quint32 list) const;

    int m_currentTab = RechargeTab;
    QString m_searchText;
    QString m_searchQuery; // the text lower-cased, for the filter on the device
    std::optional<QDate> m_fromDate;
    std::optional<QDate> m_toDate;
    bool m_picking = false;
    RecordsModel<RechargeModel> *m_rechargeRows;
    RecordsModel<FundRequestModel> *m_fundRows;
    PageRefresh *m_refresh;
};
