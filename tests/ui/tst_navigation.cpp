#include <QtTest>
#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QQmlComponent>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include "app/back_key_dispatcher.h"
#include "app/screen_context.h"
#include "app/screen_state.h"
#include "config/app_config.h"
#include "providers/theme_provider.h"
#include "services/api_service.h"
#include "loopback/test_server.h"
#include "app/route_table.h"
#include "app/text_scale.h"
#include "screens/splash/splash_screen.h"
#include "app_window.h"
#include "support/root_parts.h"
#include "support/waits.h"
#include "utils/dialog_host.h"

namespace {
// A frame clock that never moves, as when a loaded software renderer draws no frame for a while.
class StalledFrames : public QAnimationDriver {
protected:
    qint64 elapsed() const override { return 0; }
};

// A page state that counts the base's calls.
class ProbeState : public ScreenState {
    Q_OBJECT
public:
    using ScreenState::ScreenState;
    int contexts = 0;
    int starts = 0;
    int frames = 0;

protected:
    void contextReady() override { ++contexts; }
    void started() override { ++starts; }
    void afterFirstFrame() override { ++frames; }
};

// The probe in a page inside a page view inside another one.
const char nestedPage[] = R"(
import QtQuick
import Tovix
import TovixTest
Window {
    width: 200; height: 200
    property alias probe: probe
    property alias outerStack: outerStack
    property alias innerStack: innerStack
    PageStackView {
        anchors.fill: parent
        stack: PageStack { id: outerStack }
        PageStackView {
            anchors.fill: parent
            stack: PageStack { id: innerStack }
            Item { ProbeState { id: probe } }
        }
    }
}
)";
} // namespace

// The route table, the root navigator behind TovixApp::navigatorKey() and the back key.
class TestNavigation : public QObject {
    Q_OBJECT

    RootNavigator *nav() { return TovixApp::navigatorKey(); }

    // The screen the top page shows: its own QML type.
    QString topScreen()
    {
        QObject *item = nav()->topItem();
        if (!item)
            return {};
        return QString::fromLatin1(item->metaObject()->className()).section(QStringLiteral("_QMLTYPE"), 0, 0);
    }

    QCoro::Task<void> askExit(QVariant *answer, bool *answered)
    {
        *answer = co_await Root::dialogs().show("ExitConfirmDialog");
        *answered = true;
    }

private slots:
    void initTestCase()
    {
        useAppStyle();
        qmlRegisterType<ProbeState>("TovixTest", 1, 0, "ProbeState");
    }
    void init() { resetNavigation(); }

    // Made in C++: the context once, the start once, the first frame once when told.
    void screenStateInCode()
    {
        FixedScreenContext first({});
        FixedScreenContext second({});
        auto probe = ScreenState::make<ProbeState>(&first);
        QCOMPARE(probe->context(), &first);
        probe->setContext(&second);
        QCOMPARE(probe->context(), &first);
        QCOMPARE(probe->contexts, 1);
        probe->start();
        probe->start();
        QCOMPARE(probe->starts, 1);
        QTest::qWait(600); // no page, no fallback
        QCOMPARE(probe->frames, 0);
        probe->firstFrameShown();
        probe->firstFrameShown();
        QCOMPARE(probe->frames, 1);
        QVERIFY(!probe->navigator());
        PageStack stack;
        probe->setNavigator(&stack);
        QCOMPARE(probe->navigator(), &stack);
    }

    // Made by QML: the engine's context before anything else, the nearest page view's stack,
    // and the first frame once, drawn or, in a window that draws nothing, after 500 ms.
    void screenStateInAPage_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("drawn frame") << true;
        QTest::newRow("nothing drawn: the fallback") << false;
    }

    void screenStateInAPage()
    {
        QFETCH(bool, shown);
        FixedScreenContext context({});
        QQmlEngine engine;
        engine.addImportPath("qrc:/qt/qml");
        ScreenContext::install(&engine, &context);
        QQmlComponent component(&engine);
        component.setData(nestedPage, QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        auto *probe = root->property("probe").value<ProbeState *>();
        QVERIFY(probe);
        QCOMPARE(probe->context(), &context);
        QCOMPARE(probe->contexts, 1);
        QCOMPARE(probe->starts, 1);
        QCOMPARE(probe->frames, 0);
        QCOMPARE(probe->navigator(), root->property("innerStack").value<PageStack *>());
        QVERIFY(probe->navigator() != root->property("outerStack").value<PageStack *>());

        if (shown) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        QTRY_COMPARE(probe->frames, 1);
        QTest::qWait(600); // past the fallback of a drawn frame
        QCOMPARE(probe->frames, 1);
        QCOMPARE(probe->starts, 1);
    }

    void routeTable_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("animated");
        QTest::newRow("splash") << "/" << "SplashScreen" << true;
        QTest::newRow("login") << "/login" << "LoginScreen" << true;
        QTest::newRow("otp") << "/otp" << "OtpScreen" << true;
        QTest::newRow("home") << "/home" << "MainShell" << true;
        QTest::newRow("settings") << "/settings" << "AppSettingsScreen" << true;
        QTest::newRow("permissions") << "/permissions" << "OnboardingPermissionsScreen" << true;
        QTest::newRow("maintenance") << "/maintenance" << "MaintenanceScreen" << true;
        QTest::newRow("deposit") << "/deposit" << "DepositScreen" << false;
        QTest::newRow("earnings") << "/earnings" << "EarningsScreen" << false;
        QTest::newRow("statement") << "/statement" << "StatementScreen" << false;
        QTest::newRow("commissions") << "/commissions" << "CommissionScreen" << false;
        QTest::newRow("notifications") << "/notifications" << "NotificationScreen" << false;
        QTest::newRow("chat") << "/chat" << "ChatScreen" << false;
        QTest::newRow("unknown") << "/profile" << "" << false;
        QTest::newRow("letter case counts") << "/Home" << "" << false;
        QTest::newRow("no slash") << "home" << "" << false;
        QTest::newRow("empty") << "" << "" << false;
    }

    void routeTable()
    {
        QFETCH(QString, route);
        QFETCH(QString, screen);
        QFETCH(bool, animated);
        const auto entry = RouteTable::resolve(route);
        QCOMPARE(entry.has_value(), !screen.isEmpty());
        if (!entry)
            return;
        QCOMPARE(entry->screen, screen);
        QCOMPARE(entry->animated, animated);
    }

    void unknownRouteChangesNothing()
    {
        nav()->pushNamed("/login");
        QTest::ignoreMessage(QtWarningMsg, "No route named /nowhere");
        QVERIFY(!nav()->pushNamed("/nowhere"));
        QTest::ignoreMessage(QtWarningMsg, "No route named /nowhere");
        QVERIFY(!nav()->pushReplacementNamed("/nowhere"));
        QTest::ignoreMessage(QtWarningMsg, "No route named /nowhere");
        nav()->pushNamedAndRemoveAll("/nowhere");
        QCOMPARE(nav()->routeNames(), (QStringList{"/", "/login"}));
    }

    void pushAndClear()
    {
        nav()->pushNamed("/login");
        nav()->pushNamed("/otp", {{"phone", "0771234567"}});
        nav()->pushNamed("/deposit");
        QCOMPARE(nav()->routeNames(), (QStringList{"/", "/login", "/otp", "/deposit"}));

        // Pages waiting for a result and dialogs open on the routes end without an answer.
        auto pending = nav()->pushNamedForResult("/settings");
        bool answered = false;
        QVariant dialogAnswer = QStringLiteral("unset");
        auto dialog = askExit(&dialogAnswer, &answered);
        QCOMPARE(Root::dialogs().count(), 1);

        Navigator *navigator = nav();
        navigator->pushNamedAndRemoveAll("/maintenance");
        QCOMPARE(nav()->routeNames(), QStringList{"/maintenance"});
        QCOMPARE(nav()->depth(), 1);
        QCOMPARE(Root::dialogs().count(), 0);
        QVERIFY(answered);
        QVERIFY(!dialogAnswer.isValid());
        QVERIFY(!QCoro::waitFor(pending).isValid());

        // A second diversion still leaves one page.
        navigator->pushNamedAndRemoveAll("/maintenance");
        QCOMPARE(nav()->routeNames(), QStringList{"/maintenance"});
    }

    // Dialogs end with the session: signing out (the lock's reset, the shell's replacement)
    // or the diversion closes every dialog, a forced one too, and tells the frame to close its
    // popups; moving between pages of one session leaves them.
    void sessionEndClosesDialogs_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("closed");
        QTest::newRow("lock sign-out") << QStringList{"/home", "/settings"} << "reset" << "/login" << true;
        QTest::newRow("diversion") << QStringList{"/home"} << "reset" << "/maintenance" << true;
        QTest::newRow("shell sign-out") << QStringList{"/home"} << "replace" << "/login" << true;
        QTest::newRow("sign-in") << QStringList{"/login"} << "replace" << "/home" << false;
        QTest::newRow("start road") << QStringList{} << "replace" << "/login" << false;
        QTest::newRow("a page on top") << QStringList{"/home"} << "push" << "/settings" << false;
    }
    void sessionEndClosesDialogs()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, action);
        QFETCH(QString, route);
        QFETCH(bool, closed);
        // In place of the splash, then on top of it.
        for (qsizetype i = 0; i < before.size(); ++i)
            QVERIFY(i == 0 ? nav()->pushReplacementNamed(before[i]) : nav()->pushNamed(before[i]));
        Root::dialogs().open(QStringLiteral("UpdateDialog"), {{"isForce", true}}, false, false);
        QSignalSpy popupsToClose(nav(), &RootNavigator::dialogsClosed);
        if (action == "reset")
            nav()->pushNamedAndRemoveAll(route);
        else if (action == "replace")
            nav()->pushReplacementNamed(route);
        else
            nav()->pushNamed(route);
        QCOMPARE(nav()->currentRoute(), route);
        QCOMPARE(Root::dialogs().count(), closed ? 0 : 1);
        QCOMPARE(popupsToClose.size(), closed ? 1 : 0);
        Root::dialogs().dismissAll();
    }

    void replaceAndResults()
    {
        nav()->pushNamed("/permissions");
        QVERIFY(nav()->pushReplacementNamed("/home"));
        QCOMPARE(nav()->routeNames(), (QStringList{"/", "/home"}));

        auto result = nav()->pushNamedForResult("/settings");
        QVERIFY(nav()->pop(QVariant(450)));
        QCOMPARE(QCoro::waitFor(result), QVariant(450));
        QCOMPARE(nav()->currentRoute(), QStringLiteral("/home"));
    }

    void textScale_data()
    {
        QTest::addColumn<double>("system");
        QTest::addColumn<double>("shown");
        QTest::newRow("small") << 0.8 << 1.0;
        QTest::newRow("large") << 1.3 << 1.15;
        QTest::newRow("inside") << 1.1 << 1.1;
        QTest::newRow("edge") << 1.15 << 1.15;
    }

    void textScale()
    {
        QFETCH(double, system);
        QFETCH(double, shown);
        TextScale scale;
        scale.setSystem(system);
        QCOMPARE(scale.factor(), shown);
    }

    // In the real window: the first route, the pages and the transitions.
    void pagesInTheWindow()
    {
        // The splash stays as it first shows: on a loaded machine its pause may have ended
        // before the window is exposed.
        SplashScreenState::holdAfterPause(true);
        auto release = qScopeGuard([] { SplashScreenState::holdAfterPause(false); });
        AppWindow app;
        QVERIFY(app.load());
        QCOMPARE(nav()->routeNames(), QStringList{"/"});
        QTRY_COMPARE(topScreen(), QStringLiteral("SplashScreen"));

        nav()->pushNamed("/deposit");
        QTRY_COMPARE(topScreen(), QStringLiteral("DepositScreen"));
        auto *deposit = qobject_cast<QQuickItem *>(nav()->topItem())->parentItem()->parentItem();
        QCOMPARE(deposit->opacity(), 1.0);
        QCOMPARE(deposit->y(), 0.0);

        nav()->pushNamed("/login");
        QTRY_COMPARE(topScreen(), QStringLiteral("LoginScreen"));
        auto *login = qobject_cast<QQuickItem *>(nav()->topItem())->parentItem()->parentItem();
        QVERIFY(login->opacity() < 1.0);
        QVERIFY(deposit->isVisible()); // the page beneath shows while the new one enters
        QTRY_COMPARE(login->opacity(), 1.0);
        QTRY_VERIFY(!deposit->isVisible());

        // A page closed while it enters: the one beneath it is in full view and the one
        // below that is drawn no more.
        nav()->pushNamed("/otp");
        QTRY_COMPARE(topScreen(), QStringLiteral("OtpScreen"));
        QVERIFY(nav()->pop());
        QCOMPARE(topScreen(), QStringLiteral("LoginScreen"));
        QTRY_COMPARE(login->opacity(), 1.0);
        QTRY_VERIFY(!deposit->isVisible());
        QVERIFY(login->isVisible());

        // Two diversions close together: the last page ends in full view.
        nav()->pushNamedAndRemoveAll("/maintenance");
        QTest::qWait(50);
        nav()->pushNamedAndRemoveAll("/maintenance");
        QCOMPARE(nav()->routeNames(), QStringList{"/maintenance"});
        auto *maintenance = qobject_cast<QQuickItem *>(nav()->topItem())->parentItem()->parentItem();
        QTRY_COMPARE(maintenance->opacity(), 1.0);
        QVERIFY(maintenance->isVisible());
    }

    // Every route of the table opens its own screen in the window: none is missing from the
    // module, none stands in for another.
    void everyRouteOpensItsScreen()
    {
        AppWindow app;
        QVERIFY(app.load());
        const QList<RouteSpec> routes = RouteTable::namedRoutes() + RouteTable::generatedRoutes();
        for (const RouteSpec &route : routes) {
            nav()->pushNamedAndRemoveAll(route.name);
            QCOMPARE(nav()->routeNames(), QStringList{route.name});
            // Loaded with the push: the splash would move on after its pause.
            QVERIFY2(nav()->topItem(), qPrintable(route.name));
            QCOMPARE(topScreen(), route.screen);
        }
    }

    // Entrances that the frame clock does not move still end in full view.
    void entranceWithStalledFrames()
    {
        SplashScreenState::holdAfterPause(true);
        auto release = qScopeGuard([] { SplashScreenState::holdAfterPause(false); });
        AppWindow app;
        QVERIFY(app.load());
        QTRY_COMPARE(topScreen(), QStringLiteral("SplashScreen"));
        StalledFrames frames;
        frames.install();
        nav()->pushNamed("/login");
        QTRY_COMPARE(topScreen(), QStringLiteral("LoginScreen"));
        auto *login = qobject_cast<QQuickItem *>(nav()->topItem())->parentItem()->parentItem();
        QTest::qWait(100);
        QVERIFY(login->opacity() < 0.5); // the entrance has not moved
        QTRY_COMPARE_WITH_TIMEOUT(login->opacity(), 1.0, Waits::patienceMs);
        QCOMPARE(login->y(), 0.0);
        frames.uninstall();
    }

    // A real 403 reply through the shared back-office client, in the real window.
    void maintenanceReplyLeavesOnePage()
    {
        TestServer server;
        QVERIFY(server.listen());
        const AppConfig::Values saved = AppConfig::values();
        AppConfig::Values values = saved;
        values.apiBaseUrl = server.baseUrl();
        values.appId = "482913570";
        values.serverKey = "zMvDSqMGJMT8gL7IU0iIdhJIKz484WFR+j+LGoA7YtSZUdNm2aWj/44oGk8zPCQ=";
        values.restApiKey = "tvxk_a64be0ea0c13ab8f6facc6f1047eb7d422a09b0d";
        AppConfig::set(values);
        const Json disabled = Json::parse(
            R"({"success":false,"message":"Service Disabled","data":{"whatsapp_support":94771234567}})");
        int served = 0;
        server.setHandler([&](const ServerRequest &) {
            ++served;
            return ServerReply::json(disabled, 403);
        });

        AppWindow app;
        QVERIFY(app.load());
        nav()->pushNamed("/login");
        nav()->pushNamed("/otp");
        const int dialog = Root::dialogs().open("ExitConfirmDialog");
        Q_UNUSED(dialog);

        const QString url = server.baseUrl() + "/api/index.php?endpoint=history";
        // Two maintenance replies that arrive together still leave one page.
        auto first = TovixApp::rootContext()->api()->getReply(url);
        auto second = TovixApp::rootContext()->api()->postReply(url, Json::object());
        const Json reply = QCoro::waitFor(first).map();
        QCoro::waitFor(second);
        QCOMPARE(QString::fromStdString(reply.value("message", "")), QStringLiteral("Service Disabled"));
        QCOMPARE(nav()->routeNames(), QStringList{"/maintenance"});
        QCOMPARE(Root::dialogs().count(), 0);
        QCOMPARE(TovixApp::rootContext()->api()->supportNumber(), std::optional<QString>("94771234567"));
        QTRY_COMPARE(topScreen(), QStringLiteral("MaintenanceScreen"));
        auto *pages = app.find("rootNavigator");
        int shown = 0;
        for (QQuickItem *slot : pages->childItems())
            shown += slot->property("pageId").isValid() && slot->isVisible() ? 1 : 0;
        QCOMPARE(shown, 1);
        // The splash's own request meets the same reply; let it land here, not in the next test's
        // window (the navigator is process-wide).
        QTRY_VERIFY(served >= 3);
        QTest::qWait(300);
        AppConfig::set(saved);
    }

    // The drawer's and the settings' switch: the whole window restyles at once, routes stay.
    void themeSwitchKeepsTheRoutes()
    {
        AppWindow app;
        QVERIFY(app.load());
        nav()->pushNamed("/deposit");
        ThemeProvider *theme = TovixApp::themeProvider();
        const bool wasDark = theme->themeMode() == ThemeProvider::ThemeMode::Dark;
        QCoro::waitFor(theme->toggleTheme());
        QCOMPARE(app.window()->color().rgba(), wasDark ? QRgb(0xFFF5F5F5) : QRgb(0xFF0F0F0F));
        QCOMPARE(nav()->routeNames(), (QStringList{"/", "/deposit"}));
        QCOMPARE(topScreen(), QStringLiteral("DepositScreen"));
        QCoro::waitFor(theme->toggleTheme());
        QCOMPARE(app.window()->color().rgba(), wasDark ? QRgb(0xFF0F0F0F) : QRgb(0xFFF5F5F5));
    }

    void backKeyOrder()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath("Guarded.qml");
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nItem { property int backs: 0\n"
                   "function handleBack() { backs++; return backs < 2 } }\n");
        file.close();

        AppWindow app;
        QVERIFY(app.load());
        // A first page that stays: the splash would move on once it shows again, and on a
        // loaded machine its road may still be waiting on a step then.
        nav()->pushNamedAndRemoveAll("/maintenance");
        nav()->pushNamed("/settings");
        nav()->push(QUrl::fromLocalFile(page).toString());
        QTRY_VERIFY(nav()->topItem() && nav()->topItem()->property("backs").isValid());
        QObject *guarded = nav()->topItem();
        const QString first = QStringLiteral("/maintenance");

        // An open dialog closes first, without an answer and without reaching the page.
        const int dialog = Root::dialogs().open("ExitConfirmDialog");
        QSignalSpy answers(&Root::dialogs(), &DialogHost::answered);
        QTest::keyClick(app.window(), Qt::Key_Escape);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.at(0).at(0).toInt(), dialog);
        QVERIFY(!answers.at(0).at(1).isValid());
        QCOMPARE(guarded->property("backs").toInt(), 0);

        // The page's own handler comes next; once it declines, the page closes.
        QTest::keyClick(app.window(), Qt::Key_Escape);
        QCOMPARE(guarded->property("backs").toInt(), 1);
        QCOMPARE(nav()->depth(), 3);
        QTest::keyClick(app.window(), Qt::Key_Back);
        QCOMPARE(nav()->routeNames(), (QStringList{first, "/settings"}));

        QTest::keyClick(app.window(), Qt::Key_Escape);
        QTest::keyClick(app.window(), Qt::Key_Escape); // nothing beneath the first page
        QCOMPARE(nav()->routeNames(), QStringList{first});
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
