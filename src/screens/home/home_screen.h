#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

#include "screens/shell/main_shell.h"

class PageStack;
class QTimer;
class RechargeModel;

// The dashboard of page 0: the balance header, the folding target area, the services grid
// and the five latest recharges. Refreshes the history silently every 4 s while page 0 is
// shown; starts the dashboard's loads after its first frame. HomeScreen.qml draws it.
class HomeScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY userChanged)
    Q_PROPERTY(QString servicesState READ servicesState NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(QVariantMap categoryLook READ categoryLook NOTIFY changed)
    Q_PROPERTY(QVariantList recentRows READ recentRows NOTIFY changed)
    Q_PROPERTY(QVariantList banners READ banners NOTIFY changed)
    Q_PROPERTY(bool pullToRefresh READ pullToRefresh NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY changed)
    Q_PROPERTY(PageStack *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
public:
    static constexpr int recentCount = 5;

    static void setRefreshInterval(std::chrono::milliseconds interval); // 4 s unless a test sets it

    explicit HomeScreenState(QObject *parent = nullptr);
    ~HomeScreenState() override;

    // Row texts, for the rows here and the history page's twin; the row's bar and pill
    // colours come from StatusStyle by its status word.
    static QString amountText(double amount);                    // "Rs. 1500.00"
    static QString balanceLine(std::optional<double> opening, std::optional<double> closing);
    static QVariantMap rowOf(const RechargeModel &recharge);
    // The folding top area at a scroll offset: 1 whole, 0 gone.
    Q_INVOKABLE static double foldFactor(double offset);

    QString balanceText() const;
    QString servicesState() const; // "loading", "empty" or "grid"
    QVariantList categories() const;
    QVariantMap categoryLook() const;
    QVariantList recentRows() const;
    QVariantList banners() const;
    bool pullToRefresh() const;
    bool refreshing() const { return m_refreshing; }
    bool darkMode() const;

    PageStack *navigator() const { return m_navigator; }
    void setNavigator(PageStack *navigator);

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

    // The seven loads, once; QML calls it after the page's first frame.
    Q_INVOKABLE void afterFirstFrame();
    // One tick of the 4 s timer.
    void tick();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();
    void userChanged();
    void navigatorChanged();

private:
    MainShellState::Holders m_holders;
    QTimer *m_refreshTimer = nullptr;
    QPointer<PageStack> m_navigator;
    bool m_loadsStarted = false;
    bool m_refreshing = false;
};
