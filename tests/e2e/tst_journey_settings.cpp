// The settings step of the journey on the real executable: the app settings page (the desktop's
// answers for biometrics and OTP autofill, the printer section with a network sweep over
// loopback and the port rule, Bluetooth without BlueZ, the theme and pull-to-refresh), then
// the API page of the shell with its key, clipboard and documentation link.
#include <QtTest>

#include "e2e_harness.h"
#include "support/fake_discovery.h"

using namespace E2e;

class SettingsJourneyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void signsInAndOpensTheSettings();
    void desktopAnswersForBiometricsAndAutofill();
    void findsANetworkPrinterOnLoopback();
    void refusesAPortOutOfRange();
    void bluetoothWithoutBlueZReadsAsOff();
    void themeAndPullToRefresh();
    void apiPageShowsAndCopiesTheKey();

private:
    void picture(const QString &name);
    bool choose(const QString &list, int index);
    bool press(const QString &name);
    QString preference(const QString &key);
    QString preferencesFile() const { return m_run.dir.path() + "/settings-preferences.conf"; }

    Run m_run;
    std::unique_ptr<App> m_app;
    LoopbackListeners m_printers;
};

void SettingsJourneyTest::initTestCase()
{
    const QString failure = m_run.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Two printers on loopback addresses of their own, one port for both.
    QVERIFY(m_printers.listen({"127.0.0.61", "127.0.0.142"}));
    m_app = m_run.newApp();
    // No system bus for the app: BlueZ is out of reach whatever the machine has.
    m_app->env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + m_app->folder() + "/no-system-bus");
    m_app->env.insert("TOVIX_PREFERENCES_FILE", preferencesFile());
    QVERIFY2(m_app->start(), m_app->output().constData());
}

void SettingsJourneyTest::cleanupTestCase()
{
    Run::endApp(m_app);
}

void SettingsJourneyTest::picture(const QString &name)
{
    const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QTest::qWait(4000); // the toasts of the step have gone
    QVERIFY(m_app->grab(QDir(dir).absoluteFilePath("e2e-" + name + ".png")));
}

// Taps an item of the long settings page once it is shown: the hook scrolls it into view first,
// as a finger would.
bool SettingsJourneyTest::press(const QString &name)
{
    return m_app->press(name);
}

// Opens a drop-down list and takes one of its entries, as a finger would.
bool SettingsJourneyTest::choose(const QString &list, int index)
{
    const QString entry = list + "Choice" + QString::number(index);
    return press(list) && waitUntil([&] { return m_app->shown(entry); }) && m_app->tap(entry)
        && waitUntil([&] { return !m_app->shown(entry); });
}

QString SettingsJourneyTest::preference(const QString &key)
{
    QSettings prefs(preferencesFile(), QSettings::IniFormat);
    return prefs.value(key).toString();
}

void SettingsJourneyTest::signsInAndOpensTheSettings()
{
    QVERIFY(m_run.signIn(*m_app));
    // The profile page's settings entry stands in through the hook.
    QVERIFY(m_app->call({{"cmd", "route"}, {"name", "/settings"}}).value("ok", false));
    E2E_TRY_VERIFY(m_app->shown("appSettingsScreen"));
    QCOMPARE(m_app->route(), QString("/settings"));
    QVERIFY(m_app->showsText("APP SETTINGS"));
    QVERIFY(m_app->showsText("SECURITY & BIOMETRICS"));
    QVERIFY(m_app->showsText("PRINTER CONFIGURATION"));
    E2E_TRY_VERIFY(m_app->find("settingsFooter").value("text", std::string()) == "Tovix Secure App Settings v4.0");
    picture("settings");
}

void SettingsJourneyTest::desktopAnswersForBiometricsAndAutofill()
{
    // OTP autofill is on by default, and the desktop cannot tell about notification access.
    E2E_TRY_VERIFY(m_app->shown("notificationWarningRow"));
    QVERIFY(m_app->find("otpSwitch").value("checked", false));
    QVERIFY(press("otpSwitch"));
    E2E_TRY_VERIFY(m_app->toasted("Auto OTP Autofill disabled."));
    E2E_TRY_VERIFY(!m_app->find("otpSwitch").value("checked", true));
    QVERIFY(press("otpSwitch"));
    E2E_TRY_VERIFY(m_app->toasted("Could not change notification settings: notification access is not available"));
    QVERIFY(!m_app->find("otpSwitch").value("checked", true));
    QCOMPARE(preference("otp_detection_enabled"), QString("false"));

    QVERIFY(press("biometricSwitch"));
    E2E_TRY_VERIFY(m_app->toasted("Local authentication/biometrics not supported on this device."));
    QVERIFY(!m_app->find("biometricSwitch").value("checked", true));
    QCOMPARE(m_app->dialog(), QString());
}

void SettingsJourneyTest::findsANetworkPrinterOnLoopback()
{
    QVERIFY(!m_app->shown("printerBlock"));
    QVERIFY(choose("connectionMethodList", 1));
    E2E_TRY_VERIFY(m_app->toasted("Connection method updated"));
    E2E_TRY_VERIFY(m_app->shown("printerBlock"));
    QVERIFY(m_app->showsText("Wi-Fi / Network Printer"));
    QCOMPARE(preference("printer_connection_type"), QString("direct_network"));

    // The sweep sees one interface on loopback and probes the listeners' port.
    const Json set = m_app->call({{"cmd", "discovery"}, {"addresses", {"127.0.0.23"}}, {"port", m_printers.port()}});
    QVERIFY2(set.value("ok", false), set.dump().c_str());
    QVERIFY(!m_app->call({{"cmd", "discovery"}, {"addresses", {"192.168.1.23"}}}).value("ok", true));
    QVERIFY(press("printerScanButton"));
    E2E_TRY_VERIFY(m_app->toasted("Found 2 network printer(s)!"));
    E2E_TRY_VERIFY(m_app->shown("foundPrinter1"));
    QTRY_COMPARE(m_printers.accepted(), 2);
    picture("settings-found");

    QVERIFY(press("foundPrinter0"));
    E2E_TRY_VERIFY(m_app->toasted("Selected: Network Printer (127.0.0."));
    E2E_TRY_VERIFY(m_app->shown("foundPrinterCheck"));
    const QString address = m_app->textOf("printerAddressField");
    QVERIFY(address == "127.0.0.61" || address == "127.0.0.142");
    QCOMPARE(m_app->textOf("printerPortField"), QString::number(m_printers.port()));
    QCOMPARE(preference("printer_ip_address"), address);
    QCOMPARE(preference("printer_port"), QString::number(m_printers.port()));
}

void SettingsJourneyTest::refusesAPortOutOfRange()
{
    QVERIFY(press("printerPortField"));
    for (int i = 0; i < 6; ++i)
        QVERIFY(m_app->key("Backspace"));
    QVERIFY(m_app->type("printerPortField", "70000"));
    E2E_TRY_VERIFY(m_app->toasted("Invalid printer port: 70000"));
    QCOMPARE(m_app->textOf("printerPortField"), QString("70000"));
    // The last port that fits stays stored; nothing wrapped to 4464.
    QCOMPARE(preference("printer_port"), QString("7000"));
}

void SettingsJourneyTest::bluetoothWithoutBlueZReadsAsOff()
{
    QVERIFY(choose("connectionMethodList", 2));
    E2E_TRY_VERIFY(m_app->showsText("Bluetooth Printer"));
    QVERIFY(!m_app->shown("foundPrinters"));
    QVERIFY(!m_app->shown("printerPortField"));
    QVERIFY(m_app->showsText("Printer MAC Address"));
    QVERIFY(press("printerScanButton"));
    E2E_TRY_VERIFY(m_app->toasted("Bluetooth is disabled. Please turn on Bluetooth."));
    E2E_TRY_VERIFY(m_app->shown("printerScanButton"));
    picture("settings-bluetooth");
}

void SettingsJourneyTest::themeAndPullToRefresh()
{
    QVERIFY(!m_app->find("darkThemeSwitch").value("checked", true));
    QVERIFY(press("darkThemeSwitch"));
    E2E_TRY_VERIFY(m_app->find("darkThemeSwitch").value("checked", false));
    QCOMPARE(preference("app_theme_mode"), QString("dark"));
    picture("settings-dark");
    QVERIFY(press("darkThemeSwitch"));
    E2E_TRY_VERIFY(!m_app->find("darkThemeSwitch").value("checked", true));

    QVERIFY(press("pullToRefreshSwitch"));
    E2E_TRY_VERIFY(m_app->toasted("Pull-to-refresh forcefully enabled!"));
    E2E_TRY_VERIFY(m_app->find("pullToRefreshSwitch").value("checked", false));
    QCOMPARE(preference("pull_to_refresh_enabled"), QString("true"));
}

void SettingsJourneyTest::apiPageShowsAndCopiesTheKey()
{
    QVERIFY(m_app->tap("headerBackButton"));
    E2E_TRY_COMPARE(m_app->route(), QString("/home"));
    QVERIFY(m_app->tap("balanceHeaderMenu"));
    QVERIFY(m_app->tap("drawerEntry:API Settings"));
    E2E_TRY_VERIFY(m_app->shown("apiSettingsScreen"));
    QCOMPARE(m_app->textOf("apiStatusText"), QString("ENABLED"));
    QCOMPARE(m_app->textOf("apiKeyText"), QString(32, QChar(0x2022)));
    QCOMPARE(m_app->textOf("apiIpText"), QString("127.0.0.1"));
    picture("api");

    const auto profile = m_app->keychainValue("profile_cache");
    QVERIFY(profile);
    const Json cached = Json::parse(profile->toStdString(), nullptr, false);
    const QString key = QString::fromStdString(cached.value("api_key", std::string()));
    QVERIFY(!key.isEmpty());
    QVERIFY(m_app->tap("apiKeyCopy"));
    E2E_TRY_VERIFY(m_app->toasted("API Key copied to clipboard"));
    QCOMPARE(m_app->clipboard(), key);
    QCOMPARE(m_app->textOf("apiKeyText"), QString(32, QChar(0x2022)));
    QVERIFY(m_app->tap("apiKeyEye"));
    E2E_TRY_COMPARE(m_app->textOf("apiKeyText"), key);
    QVERIFY(m_app->tap("apiKeyEye"));
    E2E_TRY_COMPARE(m_app->textOf("apiKeyText"), QString(32, QChar(0x2022)));

    QVERIFY(m_app->tap("apiDocsButton"));
    E2E_TRY_VERIFY(m_app->launched().contains(m_run.office->baseUrl() + "/api-docs"));
    m_run.checkNoCredentialsShown(*m_app);
}

QTEST_GUILESS_MAIN(SettingsJourneyTest)
#include "tst_journey_settings.moc"
