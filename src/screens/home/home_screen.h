#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/screen_state.h"
#include "models/recharge_model.h"
#include "utils/record_list_model.h"

class PageRefresh;

// The dashboard of page 0: the balance header, the folding target area, the services grid
// and the five latest recharges. Refreshes the history silently every 4 s while page 0 is
// shown; starts the dashboard's loads after its first frame. HomeScreen.qml draws it.
class HomeScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY userChanged)
    Q_PROPERTY(QString servicesState READ servicesState NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(QVariantMap categoryLook READ categoryLook NOTIFY changed)
    // The rows keyed by recharge (job) id, so a refresh that brings the same rows keeps them.
    Q_PROPERTY(RecordListModel *recentModel READ recentModel CONSTANT)
    Q_PROPERTY(QString recentState READ recentState NOTIFY changed)
    Q_PROPERTY(QVariantList banners READ banners NOTIFY changed)
    Q_PROPERTY(bool pullToRefresh READ pullToRefresh NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY changed)
public:
    static constexpr int recentCount = 5;

    explicit HomeScreenState(QObject *parent = nullptr);
    ~HomeScreenState() override;

    // Row texts, for the rows here and the history page's twin; the row's bar and pill
    // colours come from StatusStyle by its status word.
    static QString amountText(double amount);                    // "Rs. 1500.00"
    static QString balanceLine(std::optional<double> opening, std::optional<double> closing);
    // One row; "key" is the recharge's id.
    static QVariantMap rowOf(const RechargeModel &recharge);
    // The folding top area at a scroll offset: 1 whole, 0 gone.
    Q_INVOKABLE static double foldFactor(double offset);

    QString balanceText() const;
    QString servicesState() const; // "loading", "empty" or "grid"
    QString recentState() const;   // "loading", "empty" or "list"
    QVariantList categories() const;
    QVariantMap categoryLook() const;
    QVariantList recentRows() const { return m_recentModel->rows(); }
    RecordsModel<RechargeModel> *recentModel() { return m_recentModel; }
    QVariantList banners() const;
    bool pullToRefresh() const;
    bool refreshing() const { return m_refreshing; }
    bool darkMode() const;

    // The header's "ADD FUNDS" and the "View All" button.
    Q_INVOKABLE void addFunds();
    Q_INVOKABLE void viewAll();
    // A services tile: the providers of that category, inside page 0, without a transition.
    Q_INVOKABLE void openProviders(const QString &categoryName);
    // A recent row: the recharge detail dialog opens from here.
    Q_INVOKABLE void openRechargeDetail(int row);
    // Pull-to-refresh: everything, with the loading flag; `refreshing` until it has ended.
    Q_INVOKABLE void refresh();
    QCoro::Task<void> runRefresh();

signals:
    void changed();
    void userChanged();

protected:
    void contextReady() override;
    // The 4 s refresh starts.
    void started() override;
    // The seven loads, side by side.
    void afterFirstFrame() override;

private:
    void showRecent();

    RecordsModel<RechargeModel> *m_recentModel;
    PageRefresh *m_refresh;
    bool m_refreshing = false;
};
