#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>

#include "app/page_stack.h"

class AppDataProvider;
class AuthProvider;
class ConnectivityService;
class QTimer;
class ThemeProvider;
class UtilityBalanceProvider;

// The nested navigator of the shell's page 0: every route name shows the home page, without
// a transition; pages the home page pushes stay inside page 0, above the bottom bar.
class HomeNavigator : public PageStack {
    Q_OBJECT
public:
    explicit HomeNavigator(QObject *parent = nullptr);
    Q_INVOKABLE void pushNamed(const QString &route);

    static QString homeScreen() { return QStringLiteral("HomeScreen"); }
};

// The state of "/home": the thirteen pages switched by AppDataProvider's tab index, the
// bottom bar, the drawer's actions, the refreshes and the back-key chain.
// MainShell.qml draws it.
class MainShellState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int pages READ pages CONSTANT)
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY changed)
    Q_PROPERTY(int highlightedItem READ highlightedItem NOTIFY changed)
    Q_PROPERTY(PageStack *homeNavigator READ homeNavigator CONSTANT)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString avatarLetter READ avatarLetter NOTIFY userChanged)
    Q_PROPERTY(QString photoLink READ photoLink NOTIFY userChanged)
    Q_PROPERTY(bool apiAccess READ apiAccess NOTIFY userChanged)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY themeChanged)
    Q_PROPERTY(bool isExitDialogOpen READ isExitDialogOpen NOTIFY changed)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
public:
    static constexpr int pageCount = 13;

    // The holders the shell works with; tests give their own, the app uses the root's.
    struct Holders {
        AppDataProvider *appData = nullptr;
        AuthProvider *auth = nullptr;
        ThemeProvider *theme = nullptr;
        UtilityBalanceProvider *utility = nullptr;
        ConnectivityService *connectivity = nullptr;
    };
    static void setHolders(const Holders &holders); // all null: the root's again
    // The injected holders, the root's for those not given; the shell's pages use these too.
    static Holders holdersInUse();
    static void setRefreshInterval(std::chrono::milliseconds interval); // 30 s unless a test sets it

    explicit MainShellState(QObject *parent = nullptr);
    ~MainShellState() override;

    // The screen of each page by number; page 0 is the nested navigator.
    static const QStringList &pageScreens();
    Q_INVOKABLE QUrl pageSource(int page) const;
    Q_INVOKABLE QVariantMap pageProperties(int page) const;

    // The bottom-bar item lit for a page: the page itself up to 4, otherwise "Home".
    static int highlightFor(int tabIndex);

    int pages() const { return pageCount; }
    int tabIndex() const;
    int highlightedItem() const { return highlightFor(tabIndex()); }
    PageStack *homeNavigator() const { return m_homeNavigator; }
    QString userName() const;
    QString avatarLetter() const;
    QString photoLink() const;
    bool apiAccess() const;
    bool darkMode() const;
    bool isExitDialogOpen() const { return m_isExitDialogOpen; }

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    // Bottom bar and drawer entries.
    Q_INVOKABLE void setTabIndex(int index);
    Q_INVOKABLE void toggleTheme();
    Q_INVOKABLE void openApiDocs();
    Q_INVOKABLE void logout();
    // The back key; always taken, so the route never closes by it.
    Q_INVOKABLE bool handleBack();

    // The documentation page of the agent's REST API.
    static QString apiDocsUrl();

    // Starts the 30-second timer; the first refresh and the connectivity setup follow after
    // the first frame. QML calls it on completion.
    void start();
    void classBegin() override {}
    void componentComplete() override { start(); }

    // The refresh, and the tasks behind the drawer's actions, for tests to wait on.
    QCoro::Task<void> refreshData(bool firstRun);
    QCoro::Task<void> runLogout();
    QCoro::Task<void> runApiDocs();
    QCoro::Task<void> askToExit();

signals:
    void changed();
    void userChanged();
    void themeChanged();
    void windowChanged();

private:
    void afterFirstFrame();
    void setupConnectivity();
    const Holders &holders() const { return m_holders; }

    Holders m_holders;
    HomeNavigator *m_homeNavigator = nullptr;
    QTimer *m_refreshTimer = nullptr;
    QPointer<QQuickWindow> m_window;
    bool m_started = false;
    bool m_firstFrameDone = false;
    bool m_isExitDialogOpen = false;
};
