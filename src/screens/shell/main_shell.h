#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/page_stack.h"
#include "app/screen_state.h"
#include "providers/shell_page.h"

class PageRefresh;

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
class MainShellState : public ScreenState {
    Q_OBJECT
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
    // False until the shell's first frame: then the pages not on show are built.
    Q_PROPERTY(bool pagesDue READ pagesDue NOTIFY pagesDueChanged)
public:
    static constexpr int pageCount = ShellPage::count;

    explicit MainShellState(QObject *parent = nullptr);
    ~MainShellState() override;

    // The screen of each page by number; page 0 is the nested navigator.
    static const QStringList &pageScreens();
    Q_INVOKABLE QUrl pageSource(int page) const;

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
    bool pagesDue() const { return m_pagesDue; }

    // Bottom bar and drawer entries.
    Q_INVOKABLE void setTabIndex(int index);
    Q_INVOKABLE void toggleTheme();
    Q_INVOKABLE void openApiDocs();
    Q_INVOKABLE void logout();
    // The back key; always taken, so the route never closes by it.
    Q_INVOKABLE bool handleBack();

    // The documentation page of the agent's REST API.
    static QString apiDocsUrl();

    // The refresh, and the tasks behind the drawer's actions, for tests to wait on.
    QCoro::Task<void> refreshData(bool firstRun);
    QCoro::Task<void> runLogout();
    QCoro::Task<void> runApiDocs();
    QCoro::Task<void> askToExit();

signals:
    void changed();
    void userChanged();
    void themeChanged();
    void pagesDueChanged();

protected:
    void contextReady() override;
    // The 30-second refresh starts; the first refresh, the connectivity setup and the pages not
    // on show wait for the first frame.
    void started() override;
    void afterFirstFrame() override;

private:
    void setupConnectivity();
    void buildPages();

    HomeNavigator *m_homeNavigator = nullptr;
    PageRefresh *m_refresh;
    bool m_isExitDialogOpen = false;
    bool m_pagesDue = false;
};
