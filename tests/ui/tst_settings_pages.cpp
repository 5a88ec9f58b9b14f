// The settings pages in a window: the app settings page with its dialogs (the switches stay
// with the page's state while a dialog decides), the printer section for each method, and
// the API page of the shell. Pictures for the docs with TOVIX_SCREENSHOT_DIR.
#include <QtTest>
#include <QCoro/QCoroTask>

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>

#include "component_window.h"
#include "quick_items.h"
#include "screens/settings/api_settings_screen.h"
#include "screens/settings/app_settings_screen.h"
#include "screens/shell_holders.h"
#include "screenshots.h"
#include "services/printing/printer_settings.h"
#include "support/root_parts.h"
#include "support/fake_discovery.h"
#include "support/fake_printing.h"
#include "support/waits.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"

namespace {
const char *settingsWindow = R"(
    import QtQuick
    import QtQuick.Window
    import Tovix
    Window {
        width: 412; height: 892; visible: true
        color: Theme.pageBackground
        AppSettingsScreen { objectName: "page"; anchors.fill: parent }
        DialogLayer { anchors.fill: parent }
    }
)";

const char *apiWindow = R"(
    import QtQuick
    import QtQuick.Window
    import Tovix
    Window {
        width: 412; height: 892; visible: true
        color: Theme.pageBackground
        ApiSettingsScreen { objectName: "page"; anchors.fill: parent }
    }
)";

Json agentProfile(const char *key, const char *ips, bool access = true)
{
    return Json{{"name", "Nimal Perera"}, {"username", "demo"}, {"phone_number", "0771234567"},
                {"balance_amount", "25450.75"}, {"api_enabled", access ? "1" : "0"},
                {"api_key", key}, {"api_ips", ips}};
}
} // namespace

class TestSettingsPages : public QObject, public ShellHolders {
    Q_OBJECT

    ComponentWindow window;
    FakeBluetoothLink bluetooth;
    FixedInterfaceLister interfaces{{"127.0.0.23"}};
    ScriptedProber prober;

    QQuickItem *shown(const char *name) { return visibleIn(window.window->contentItem(), QString::fromLatin1(name)); }
    QQuickItem *item(const char *name) { return findIn(window.window->contentItem(), QString::fromLatin1(name)); }

    template <typename T> T *state(const char *property)
    {
        return qobject_cast<T *>(item("page")->property(property).template value<QObject *>());
    }

    void tap(const char *name)
    {
        QQuickItem *target = nullptr;
        QTRY_VERIFY2((target = shown(name)), name);
        const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(window.window, Qt::LeftButton, {}, centre);
    }

    void openSettings()
    {
        const QString error = window.open(settingsWindow, context.get());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY(state<AppSettingsScreenState>("settingsState")->loaded());
    }

    // Scrolls the page so the item's top is just under the header.
    void scrollTo(const char *name)
    {
        QQuickItem *flick = item("settingsList");
        QQuickItem *target = item(name);
        QVERIFY(flick && target);
        const qreal y = target->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        const qreal last = qMax<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY", qBound<qreal>(0, y - 40, last));
        QTest::qWait(30);
    }

    void picture(const QString &name, bool dark)
    {
        QTest::qWait(250); // the switches' knobs have moved
        Screenshots::save(window.window, name + (dark ? "-dark" : "-light"));
    }

    // The window as it is now, in both themes, then light again.
    void pictures(const QString &name)
    {
        if (!Screenshots::wanted())
            return;
        for (bool dark : {false, true}) {
            setDark(dark);
            picture(name, dark);
        }
        setDark(false);
    }

    void setDark(bool dark)
    {
        if ((theme->themeMode() == ThemeProvider::ThemeMode::Dark) != dark)
            QCoro::waitFor(theme->toggleTheme());
        QTRY_COMPARE(Theme::instance()->dark(), dark);
    }

private slots:
    void initTestCase()
    {
        Screenshots::wanted(); // the fonts, before any window
        PrinterSectionState::setBluetoothLink(&bluetooth);
        PrinterDiscovery::setLister(&interfaces);
        PrinterDiscovery::setProber(&prober);
    }

    void cleanupTestCase()
    {
        PrinterSectionState::setBluetoothLink(nullptr);
        PrinterDiscovery::setLister(nullptr);
        PrinterDiscovery::setProber(nullptr);
    }

    void init()
    {
        openBackOffice();
        fx->reply("login", okReply(Json{{"token", "agent-token-2"}, {"user", agentProfile("tvx_9c1f0e2d4b6a8c0e2f4a", "127.0.0.1")}}));
        fx->reply("get_profile", okReply(agentProfile("tvx_9c1f0e2d4b6a8c0e2f4a", "127.0.0.1")));
        makeHolders();
        Theme::instance()->setProvider(theme.get());
        bluetooth = FakeBluetoothLink();
        prober.answers.clear();
    }

    void cleanup()
    {
        Root::dialogs().dismissAll();
        window.close();
        Theme::instance()->setProvider(nullptr);
        Theme::instance()->setDark(false);
        dropHolders();
    }

    // A tap asks for biometrics on; the switch stays off while "Confirm Password" is open and
    // after it is cancelled, since only a verified password turns it on.
    void switchShowsTheStateWhileADialogDecides()
    {
        QVERIFY(QCoro::waitFor(auth->login("demo", "pass", true)));
        platform->localAuth.deviceSupported = true;
        openSettings();
        QQuickItem *toggle = shown("biometricSwitch");
        QVERIFY(toggle);
        tap("biometricSwitch");
        QTRY_COMPARE(Root::dialogs().topComponent(), QString("ConfirmPasswordDialog"));
        QVERIFY(shown("confirmPasswordField"));
        QTest::qWait(50);
        QCOMPARE(toggle->property("checked").toBool(), false);
        tap("biometricRow");
        QCOMPARE(toggle->property("checked").toBool(), false);

        pictures("settings-password");
        tap("cancelPasswordButton");
        QTRY_COMPARE(Root::dialogs().count(), 0);
        QCOMPARE(toggle->property("checked").toBool(), false);
    }

    // Without notification access the warning row shows under the OTP switch; a tap on it
    // runs the switch-on road, which opens the permission dialog.
    void warningRowAsksForAccess()
    {
        platform->notifications.permissionGranted = false;
        openSettings();
        QTRY_VERIFY(shown("notificationWarningRow"));
        QVERIFY(shown("otpSwitch")->property("checked").toBool());
        tap("notificationWarningRow");
        QTRY_COMPARE(Root::dialogs().topComponent(), QString("NotificationPermissionDialog"));
        QVERIFY(shown("enablePermissionButton"));
        tap("cancelPermissionButton");
        QTRY_COMPARE(Root::dialogs().count(), 0);
        QTRY_VERIFY(!shown("otpSwitch")->property("checked").toBool());
        QVERIFY(!shown("notificationWarningRow"));
    }

    // The spooler has no printer block and no line width; a direct method shows its block, and
    // the network one its port field. The found list stays within 160 and scrolls inside.
    void printerSectionForEachMethod()
    {
        openSettings();
        auto *printer = state<AppSettingsScreenState>("settingsState")->printer();
        QVERIFY(!shown("printerBlock"));
        QVERIFY(!shown("lineWidthList"));
        QVERIFY(shown("connectionMethodList"));

        for (int i = 0; i < 8; ++i)
            bluetooth.paired.append({QStringLiteral("Printer %1").arg(i + 1), QStringLiteral("00:11:22:33:44:%1").arg(i + 10)});
        QCoro::waitFor(printer->runChooseConnectionType("direct_bluetooth"));
        QTRY_VERIFY(shown("printerBlock"));
        QVERIFY(shown("lineWidthList"));
        QVERIFY(!shown("printerPortField"));
        tap("printerScanButton");
        QTRY_VERIFY(shown("foundPrinters"));
        QQuickItem *list = shown("foundPrinters");
        QVERIFY(list->height() <= 162);
        QQuickItem *view = item("foundPrinterList");
        // The view lays its rows out on its next polish, after the list shows.
        QTRY_VERIFY(view->property("contentHeight").toReal() > view->height());

        QCoro::waitFor(printer->runChooseConnectionType("direct_network"));
        QTRY_VERIFY(shown("printerPortField"));
        QVERIFY(!shown("foundPrinters"));
        QCOMPARE(shown("printerAddressField")->width() > shown("printerPortField")->width(), true);
    }

    // The pictures of the settings page: its top, and the printer section for each method.
    void settingsPictures()
    {
        if (!Screenshots::wanted())
            QSKIP("pictures only with TOVIX_SCREENSHOT_DIR");
        QVERIFY(QCoro::waitFor(auth->login("demo", "pass", true)));
        QVERIFY(QCoro::waitFor(fx->storage.storage().setBiometricEnabled(true)).ok());
        bluetooth.paired = {{"XP-58 Thermal", "00:11:22:33:44:55"}, {"Counter Printer", "66:77:88:99:AA:BB"}};
        prober.answers.insert("127.0.0.50", {true, 5});
        prober.answers.insert("127.0.0.87", {true, 10});
        platform->notifications.permissionGranted = false;
        openSettings();
        auto *printer = state<AppSettingsScreenState>("settingsState")->printer();
        for (bool dark : {false, true}) {
            setDark(dark);
            scrollTo("biometricRow");
            picture("settings-top", dark);

            QCoro::waitFor(printer->runChooseConnectionType("spooler"));
            scrollTo("paperSizeList");
            picture("settings-spooler", dark);

            QCoro::waitFor(printer->runChooseConnectionType("direct_network"));
            QCoro::waitFor(printer->scanNetworkPrinters());
            QCoro::waitFor(printer->runSelectPrinter(printer->foundPrinters().at(0)));
            scrollTo("paperSizeList");
            picture("settings-network", dark);

            QCoro::waitFor(printer->runChooseConnectionType("direct_bluetooth"));
            QCoro::waitFor(printer->scanBluetoothPrinters());
            QCoro::waitFor(printer->runSelectPrinter(printer->foundPrinters().at(0)));
            scrollTo("paperSizeList");
            picture("settings-bluetooth", dark);

            scrollTo("darkThemeRow");
            picture("settings-display", dark);

            // The method list open over the page.
            scrollTo("paperSizeList");
            tap("connectionMethodList");
            QTRY_VERIFY(shown("connectionMethodListChoice2"));
            picture("settings-methods", dark);
            tap("connectionMethodListChoice0");
            QTRY_VERIFY(!shown("connectionMethodListChoice2"));
            QTRY_COMPARE(printer->connectionType(), QString("spooler"));
        }
    }

    // Without a user only the spinner; then the status, the masked key, the whitelist and the
    // documentation button; the eye shows the key and the copy button takes it.
    void apiPage()
    {
        const QString error = window.open(apiWindow, context.get());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(shown("apiSpinner"));
        QVERIFY(!shown("apiList"));
        QVERIFY(QCoro::waitFor(auth->login("demo", "pass", true)));
        QTRY_VERIFY(shown("apiList"));
        QVERIFY(!shown("apiSpinner"));
        QCOMPARE(shown("apiStatusText")->property("text").toString(), QString("ENABLED"));
        QCOMPARE(shown("apiKeyText")->property("text").toString(), QString(32, QChar(0x2022)));
        QCOMPARE(shown("apiKeyText")->property("font").value<QFont>().family(), Theme::instance()->monoFontFamily());
        QCOMPARE(shown("apiIpText")->property("text").toString(), QString("127.0.0.1"));
        QVERIFY(shown("apiDocsButton"));

        pictures("api-masked");
        tap("apiKeyEye");
        QTRY_COMPARE(shown("apiKeyText")->property("text").toString(), QString("tvx_9c1f0e2d4b6a8c0e2f4a"));
        pictures("api-key-shown");
        QGuiApplication::clipboard()->clear();
        tap("apiKeyCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("tvx_9c1f0e2d4b6a8c0e2f4a"));
        tap("apiDocsButton");
        QTRY_COMPARE(platform->urlLauncher.launched.size(), 1);
    }

    // An agent without a key and without a whitelist: the key box says so in the key's font,
    // with no eye and no copy; all addresses allowed.
    void apiPageWithoutKey()
    {
        fx->reply("login", okReply(Json{{"token", "agent-token-3"}, {"user", agentProfile("", "", false)}}));
        fx->reply("get_profile", okReply(agentProfile("", "", false)));
        QVERIFY(QCoro::waitFor(auth->login("demo", "pass", true)));
        const QString error = window.open(apiWindow, context.get());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY(shown("apiList"));
        QCOMPARE(shown("apiStatusText")->property("text").toString(), QString("DISABLED"));
        QCOMPARE(shown("apiKeyText")->property("text").toString(), QString("No API Key Generated"));
        QCOMPARE(shown("apiKeyText")->property("font").value<QFont>().family(), Theme::instance()->monoFontFamily());
        QVERIFY(!shown("apiKeyEye"));
        QVERIFY(!shown("apiKeyCopy"));
        QCOMPARE(shown("apiIpText")->property("text").toString(), QString("ALL IP ADDRESSES ALLOWED (Any IP)"));
        pictures("api-no-key");
    }
};

QTEST_MAIN(TestSettingsPages)
#include "tst_settings_pages.moc"
