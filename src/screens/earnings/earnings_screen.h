#pragma once
#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/screen_state.h"
#include "models/earning_model.h"
#include "utils/record_list_model.h"

struct EarningsQuery;

// "My Earnings", page 6 of the shell: the commission earned over today, this month, the whole
// lifetime or a range of two days, with one row per recharge. Fetched once after the first
// frame, then by a pill or the search button; no timer, no pull. EarningsScreen.qml draws it.
class EarningsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList periodLabels READ periodLabels CONSTANT)
    Q_PROPERTY(int selectedPeriod READ selectedPeriod NOTIFY changed)
    // The chosen days as the boxes show them ("05 Mar 2025"); empty when none is chosen.
    Q_PROPERTY(QString fromDateText READ fromDateText NOTIFY changed)
    Q_PROPERTY(QString toDateText READ toDateText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(RecordListModel *rows READ rows CONSTANT)
    // "loading" (a spinner), "list" or "empty".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QVariantList banners READ banners NOTIFY changed)
public:
    enum Period { Today = 0, Month = 1, Lifetime = 2 };

    // The days the date boxes can pick: from 1 January 2023 to today.
    static QDate firstPickableDay() { return QDate(2023, 1, 1); }

    explicit EarningsScreenState(QObject *parent = nullptr);
    ~EarningsScreenState() override;

    static const QStringList &periodLabels();
    // One row of the breakdown from a recharge: key, phone, amount ("Amt: Rs. 1,500.00"),
    // provider, profit ("+ Rs. 45.00"), time (local).
    static QVariantMap row(const EarningModel &earning);
    // The row's id as text; none without one (such rows are told apart by their place).
    static QString keyOf(const EarningModel &earning);
    // A server time stamp in local time as "05 Mar | 03:07 PM"; "--:--" when it does not read.
    static QString timeText(const EarningModel &earning);

    // What the next fetch sends: the period alone unless both days are chosen, then the two
    // days and no period.
    EarningsQuery query() const;

    int selectedPeriod() const { return m_selectedPeriod; }
    std::optional<QDate> fromDate() const { return m_fromDate; }
    std::optional<QDate> toDate() const { return m_toDate; }
    QString fromDateText() const;
    QString toDateText() const;
    QString totalText() const;
    bool loading() const;
    RecordsModel<EarningModel> *rows() const { return m_rows; }
    QString mode() const;
    QVariantList banners() const;

    // A pill: that period, both days cleared, and a fetch (also for the pill already chosen).
    Q_INVOKABLE void selectPeriod(int period);
    // The search button.
    Q_INVOKABLE void search();
    // A tap on the FROM (true) or TO box: the date picker; a picked day is kept for the next
    // fetch, a cancel changes nothing.
    Q_INVOKABLE void pickDate(bool from);

signals:
    void changed();

protected:
    void contextReady() override;
    void afterFirstFrame() override;

private:
    void fetchData();
    // Opens the picker on the box's day (today when none) and keeps the day picked.
    QCoro::Task<void> selectDate(bool from);
    void rebuild();

    int m_selectedPeriod = Month;
    std::optional<QDate> m_fromDate;
    std::optional<QDate> m_toDate;
    bool m_picking = false;
    RecordsModel<EarningModel> *m_rows;
};
