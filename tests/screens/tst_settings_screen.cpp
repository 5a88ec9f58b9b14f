// The settings pages' states: the app settings (biometrics with the password sign-in against
// the local back office, OTP autofill with the notification-access layer and the settings
// channel, theme and pull-to-refresh), the printer section with its field rules and both
// scans, the BlueZ reading over a private D-Bus, and the API page.
#include <QtTest>
#include <QCoro/QCoroTask>

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/ui/bluez_adapter.h"
#include "providers/app_data_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "screen_fixture.h"
#include "screens/settings/api_settings_screen.h"
#include "screens/settings/app_settings_screen.h"
#include "support/root_parts.h"
#include "support/fake_discovery.h"
#include "support/fake_printing.h"
#include "support/json_text.h"
#include "support/memory_secure_store.h"
#include "support/waits.h"
#include "utils/one_shot.h"

// Runs the settings screen states under QtTest against the fixture's sandboxed storage, fake
// platform and local back office. Each test opens a screen state, drives it through its awaited
// run* coroutines or its plain slots, then checks toasts, dialogs, stored preferences, secured
// values and requests to the server. The test class owns the fakes for Bluetooth, the settings
// channel, interface listing and probing, and initTestCase installs them once as process-wide
// hooks. init resets what each fake recorded and rebuilds the providers and the screen context,
// and cleanupTestCase clears the hooks. InterfaceList is declared a metatype so it can be a data
// column.
Q_DECLARE_METATYPE(InterfaceList)

namespace {
using namespace std::chrono_literals;

// Interfaces exactly as a test lists them (loopback flags and failures included).
class ListedInterfaces final : public InterfaceLister {
public:
    // Returned as it stands by every list() call. Tests set it directly or through listAddress,
    // and init resets it to an empty list.
    InterfaceList answer;
    // Counts the list() calls. init sets it back to zero.
    int lists = 0;
    // Completes at once with a copy of answer, so the interface step of a scan never waits. The
    // count rises before the value is returned.
    QCoro::Task<InterfaceList> list() override
    {
        ++lists;
        co_return answer;
    }
};

QList<InterfaceAddress> addresses(std::initializer_list<std::pair<const char *, bool>> list)
{
    QList<InterfaceAddress> out;
    for (const auto &[text, loopback] : list)
        out.append({QString::fromLatin1(text), loopback});
    return out;
}

// BlueZ as a test describes it, answering GetManagedObjects on a bus of the test's own.
class FakeBluez final : public QDBusVirtualObject {
public:
    // The whole reply to GetManagedObjects: object path, then interface name, then properties. A
    // test may replace entries between reads, and the next call sends the changed map.
    BluezObjects objects;
    // Empty introspection data. Only the GetManagedObjects call is answered.
    QString introspect(const QString &) const override { return {}; }
    // Answers GetManagedObjects whatever path or interface it names. For any other member it
    // returns false and leaves the message to QtDBus. The reply wraps objects in a QVariant, so
    // the BlueZ D-Bus types must be registered before a call comes in; bluezReading calls
    // registerTypes for this.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("GetManagedObjects"))
            return false;
        connection.send(message.createReply(QVariant::fromValue(objects)));
        return true;
    }
};

// Property map of an adapter with a fixed address. Powered is the flag that decides whether the
// adapter's devices are listed.
QVariantMap adapter(bool powered)
{
    return {{"Address", "AA:BB:CC:00:00:01"}, {"Powered", powered}};
}

// Property map of a device under adapterPath, with Adapter sent as an object path. Name is added
// only when name is non-empty, so passing "" leaves Alias as the only name and exercises the
// fallback to the alias.
QVariantMap device(const char *adapterPath, const char *address, bool paired, const char *name, const char *alias = "")
{
    QVariantMap d{{"Address", address}, {"Paired", paired}, {"Alias", alias},
                  {"Adapter", QVariant::fromValue(QDBusObjectPath(adapterPath))}};
    if (*name)
        d.insert("Name", name);
    return d;
}
} // namespace

// QtTest runs initTestCase once. For each test and each data row it then runs init, the test and
// cleanup, and at the end cleanupTestCase. The providers are held by unique_ptr so cleanup can
// destroy them in a fixed order, context first. The fakes are plain members because the static
// hooks point at them for the whole run.
class TestSettingsScreen : public QObject, public ScreenFixture {
    Q_OBJECT

    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<AppDataProvider> appData;
    std::unique_ptr<ThemeProvider> theme;
    std::unique_ptr<UtilityBalanceProvider> utility;
    // The context every state is made with. It holds raw pointers to the providers above, so it
    // must be reset before them.
    std::unique_ptr<FixedScreenContext> context;
    // Installed as the printer section's Bluetooth link for the whole run. init assigns a fresh
    // default, so what an earlier test set for enabled, paired or pairedError does not carry over.
    FakeBluetoothLink bluetooth;
    // Records the calls it receives in calls. When error is non-empty the call fails, and the page
    // only logs it. init empties both.
    FakeSettingsChannel channel;
    ListedInterfaces interfaces;
    // Scripted probe results. answers maps a host to a (connects, number) pair, and the number
    // acts as the delay in ms before the answer: the host scripted with 20 is listed before the
    // one scripted with 120. probes records each probe, mostOpen the peak number of probes in
    // flight, and timeOut makes unlisted hosts wait out their limit.
    ScriptedProber prober;
    // The agent's profile as it was right after start(). init writes it back, so profile edits
    // made by the API tests do not leak into later tests.
    Json sampleProfile;

    // Makes an app-settings state and awaits loadSettings, so the state it returns already shows
    // the stored values. loadShowsStoredValuesAtOnce uses start() instead, so it can watch the
    // load happen.
    std::unique_ptr<AppSettingsScreenState> openSettings()
    {
        auto state = ScreenState::make<AppSettingsScreenState>(context.get());
        QCoro::waitFor(state->loadSettings());
        return state;
    }

    // Makes the API page state without awaiting anything. Tests that need the profile sign in
    // first, or poll hasUser.
    std::unique_ptr<ApiSettingsScreenState> openApi()
    {
        return ScreenState::make<ApiSettingsScreenState>(context.get());
    }

    // QVERIFY inside a void helper only returns from the helper. A failed sign-in marks the test
    // as failed, but the caller keeps running.
    void signIn() { QVERIFY(QCoro::waitFor(auth->login(agentUser, agentPassword, true))); }

    // A reference into the back office's own agent record. Writes to it change what later login
    // and profile replies carry.
    Json &profile() { return bo->agents()[agentUser].profile; }

    // The check object of the open "Confirm Password" dialog.
    PasswordCheck *openCheck()
    {
        const DialogHost &host = Root::dialogs();
        // Returns nullptr unless the topmost dialog is the password dialog, so callers must check
        // the result.
        if (host.topComponent() != "ConfirmPasswordDialog")
            return nullptr;
        // The top dialog is the last row of the host's model. Its properties map carries the check
        // as a QObject pointer, which is cast back here.
        const QVariantMap properties =
            host.data(host.index(host.rowCount() - 1), DialogHost::PropertiesRole).toMap();
        return qobject_cast<PasswordCheck *>(properties.value("check").value<QObject *>());
    }

    void waitForToast(const QString &text)
    {
        // Polls until the text has been shown. On timeout, the failure message lists every toast
        // so far, joined by " | ".
        QVERIFY2(Waits::until([&] { return toasts.contains(text); }), qPrintable(toasts.join(" | ")));
    }

    // The sweep over interfaces listing one address.
    void listAddress(const char *text, bool loopback = false)
    {
        interfaces.answer = InterfaceList{{addresses({{text, loopback}})}, {}};
    }

    // Runs the method's scan to its end; it showed as scanning on the way.
    void scanAndWait(PrinterSectionState *printer)
    {
        // seen latches true on any changed signal sent while the section is scanning. A scan that
        // has ended before the first check below still counts as having run.
        bool seen = false;
        const auto watch = connect(printer, &PrinterSectionState::changed, this,
                                   [&] { seen = seen || printer->isScanning(); });
        printer->scan();
        // Waits up to Waits::patienceMs for the scan to end. The connection is dropped before
        // returning, because the lambda captures the local seen by reference.
        QTRY_VERIFY_WITH_TIMEOUT(!printer->isScanning(), Waits::patienceMs);
        disconnect(watch);
        QVERIFY(seen);
    }

private slots:
    // start() brings up the fixture, and the profile is copied only after that. Each hook points
    // at a member fake that outlives every test.
    void initTestCase()
    {
        QVERIFY(start());
        sampleProfile = profile();
        PrinterSectionState::setBluetoothLink(&bluetooth);
        SettingsChannel::setInstance(&channel);
        PrinterDiscovery::setLister(&interfaces);
        PrinterDiscovery::setProber(&prober);
    }

    // Clears every hook set in initTestCase, so no process-wide pointer refers to this object's
    // members after the run.
    void cleanupTestCase()
    {
        PrinterSectionState::setBluetoothLink(nullptr);
        SettingsChannel::setInstance(nullptr);
        PrinterDiscovery::setLister(nullptr);
        PrinterDiscovery::setProber(nullptr);
    }

    // Runs before each test and each data row. It resets the fixture at the /settings route,
    // restores the agent's profile and builds the providers afresh over the sandbox storage.
    void init()
    {
        ScreenFixture::init("/settings");
        profile() = sampleProfile;
        const PageServices root = rootServices();
        auth = std::make_unique<AuthProvider>(sandbox->storage(), root.api);
        AppDataOptions options;
        options.storage = sandbox->storage();
        options.api = root.api;
        options.images = root.images;
        options.toasts = root.toasts;
        // With an interval of one hour, no heartbeat falls within a test's run.
        options.heartbeatInterval = std::chrono::hours(1);
        appData = std::make_unique<AppDataProvider>(options);
        theme = std::make_unique<ThemeProvider>(sandbox->storage());
        utility = std::make_unique<UtilityBalanceProvider>();
        // The parts are given by position. storage and services are then set as named members.
        FixedScreenContext::Parts parts{appData.get(), auth.get(), theme.get(), utility.get(), nullptr, nav(),
                                        &Root::dialogs()};
        parts.storage = &sandbox->storage();
        parts.services = root;
        context = std::make_unique<FixedScreenContext>(parts);
        // The holder's start-up cache load has ended: a second load waits for it.
        QCoro::waitFor(appData->loadFromCache());
        // Assigning a default fake clears everything a Bluetooth test set, while the hook keeps
        // pointing at the same member.
        bluetooth = FakeBluetoothLink();
        channel.calls.clear();
        channel.error.clear();
        // The fakes are reset field by field because the hooks hold their addresses.
        interfaces.answer = {};
        interfaces.lists = 0;
        prober.answers.clear();
        prober.probes.clear();
        prober.timeOut = false;
        prober.mostOpen = 0;
        // sweepAgainstLoopbackListeners installs a real TcpPortProber that is local to that test,
        // so the scripted prober is installed again before every test.
        PrinterDiscovery::setProber(&prober);
        // Port 0 undoes the listener port the loopback test set. With it, sweeps probe 9100, as
        // sweepProbesTheWholeNetworkAtOnce checks.
        PrinterDiscovery::setSweepPort(0);
        // Drops earlier requests, so requestsTo sees only this test's calls.
        bo->server().clearRequests();
    }

    void cleanup()
    {
        // Open dialogs are dismissed, and the 10 ms wait lets their handlers finish before the
        // context they use is destroyed. The providers then go in reverse order of creation.
        Root::dialogs().dismissAll();
        QTest::qWait(10);
        context.reset();
        utility.reset();
        theme.reset();
        appData.reset();
        auth.reset();
        ScreenFixture::cleanup();
    }

    // ---- loading -----------------------------------------------------------------------------

    // Every stored value shows in the one change after the reads; before it, the defaults.
    // A notification-access query that fails counts as no access, and the rest still loads.
    void loadShowsStoredValuesAtOnce_data()
    {
        // Each row gives whether the platform grants notification access, what error its query
        // returns, and whether the warning should show. A query error outweighs a grant.
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("accessError");
        QTest::addColumn<bool>("warning");
        QTest::newRow("granted") << true << QString() << false;
        QTest::newRow("not granted") << false << QString() << true;
        QTest::newRow("query fails") << true << QString("no listener on this device") << true;
    }
    void loadShowsStoredValuesAtOnce()
    {
        QFETCH(bool, granted);
        QFETCH(QString, accessError);
        QFETCH(bool, warning);
        // Everything is written to storage before the state exists, so only the load can bring
        // these values in.
        platform->notifications.permissionGranted = granted;
        platform->notifications.accessError = accessError;
        platform->localAuth.deviceSupported = true;
        QVERIFY(QCoro::waitFor(sandbox->storage().setBiometricEnabled(true)).ok());
        QVERIFY(QCoro::waitFor(PrinterSettings::setPaperSize(sandbox->storage(), "80mm")).ok());
        QVERIFY(QCoro::waitFor(PrinterSettings::setConnectionType(sandbox->storage(), "direct_network")).ok());
        QVERIFY(QCoro::waitFor(PrinterSettings::setAddress(sandbox->storage(), "192.168.1.77")).ok());
        QVERIFY(QCoro::waitFor(PrinterSettings::setPort(sandbox->storage(), 9101)).ok());

        // Made directly rather than through openSettings, so the defaults can be checked before
        // start().
        auto state = ScreenState::make<AppSettingsScreenState>(context.get());
        QCOMPARE(state->isBiometricEnabled(), false);
        QCOMPARE(state->isOtpDetectionEnabled(), false);
        QCOMPARE(state->printer()->paperSize(), QString("58mm"));
        QCOMPARE(state->printer()->connectionType(), QString("spooler"));
        QCOMPARE(state->printer()->widthBytes(), 48);
        QCOMPARE(state->printer()->addressField()->text(), QString());
        // The spy starts before start(). Exactly one change means every stored value arrived in
        // the same update.
        QSignalSpy changes(state.get(), &AppSettingsScreenState::changed);
        state->start();
        QTRY_VERIFY(state->loaded());
        QCOMPARE(changes.count(), 1);

        QVERIFY(state->isBiometricSupported());
        QVERIFY(state->isBiometricEnabled());
        QVERIFY(state->isOtpDetectionEnabled()); // never stored: on
        QCOMPARE(state->hasNotificationPermission(), granted && accessError.isEmpty());
        QCOMPARE(state->showsNotificationWarning(), warning);
        PrinterSectionState *printer = state->printer();
        QCOMPARE(printer->paperSize(), QString("80mm"));
        QCOMPARE(printer->connectionType(), QString("direct_network"));
        // 72 is the first width choice for 80mm (see widthChoicesFollowThePaper). No width was
        // stored, so the width follows the paper.
        QCOMPARE(printer->widthBytes(), 72);
        QCOMPARE(printer->addressField()->text(), QString("192.168.1.77"));
        QCOMPARE(printer->portField()->text(), QString("9101"));
        QCOMPARE(state->footer(), QString("Tovix Secure App Settings v4.0"));
        // Showing the stored values wrote nothing back.
        QCOMPARE(sandbox->pref("printer_port"), std::optional<QString>("9101"));
    }

    // ---- biometrics --------------------------------------------------------------------------

    // Switching on without local authentication or without a signed-in username only says so.
    void biometricsRefusedBeforeAnyDialog_data()
    {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no local authentication") << false << true
                                                 << "Local authentication/biometrics not supported on this device.";
        QTest::newRow("not signed in") << true << false << "Please log in with password first to enable biometrics.";
    }
    // A row without sign-in has no saved username, and the toggle refuses on that before any
    // dialog opens.
    void biometricsRefusedBeforeAnyDialog()
    {
        QFETCH(bool, supported);
        QFETCH(bool, signedIn);
        QFETCH(QString, toast);
        platform->localAuth.deviceSupported = supported;
        if (signedIn)
            signIn();
        auto state = openSettings();
        // Requests from signing in and loading are dropped, so the empty check below covers only
        // the toggle.
        bo->server().clearRequests();
        // Awaiting the toggle to its end lets the toast and storage be checked without polling.
        QCoro::waitFor(state->runToggleBiometrics(true));
        QCOMPARE(toasts, QStringList{toast});
        QCOMPARE(Root::dialogs().count(), 0);
        QVERIFY(!state->isBiometricEnabled());
        QVERIFY(requestsTo("login").isEmpty());
        QVERIFY(!QCoro::waitFor(sandbox->storage().isBiometricEnabled()));
    }

    // The password is checked by a full sign-in of the agent: an empty field sends nothing, a
    // wrong password keeps the dialog with the server's text, the right one (blanks around it
    // dropped) switches biometrics on and saves the credentials. The switch stays off until then.
    void biometricsEnableSignsInAgain()
    {
        platform->localAuth.deviceSupported = true;
        signIn();
        auto state = openSettings();
        // Clears the sign-in and loading requests, so the counts below start from zero.
        bo->server().clearRequests();
        toasts.clear();

        // The plain slot starts the same steps without waiting. The dialog then holds the flow
        // until the check verifies a password.
        state->toggleBiometrics(true);
        QVERIFY(waitForDialog("ConfirmPasswordDialog"));
        QVERIFY(!state->isBiometricEnabled());
        PasswordCheck *check = openCheck();
        QVERIFY(check);

        // Blanks alone are refused locally and send no request, because the text is trimmed before
        // the empty test.
        QCoro::waitFor(check->runVerify("   "));
        QCOMPARE(toasts.last(), QString("Password cannot be empty"));
        QVERIFY(requestsTo("login").isEmpty());

        QCoro::waitFor(check->runVerify("not the password"));
        QCOMPARE(toasts.last(), QString("Invalid username or password"));
        QCOMPARE(requestsTo("login").size(), 1);
        QCOMPARE(Root::dialogs().topComponent(), QString("ConfirmPasswordDialog"));
        QVERIFY(!check->verifying());
        QVERIFY(!state->isBiometricEnabled());
        // A failed check leaves nothing saved.
        QVERIFY(!QCoro::waitFor(sandbox->storage().getSavedCredentials()).username);

        // verify returns at once, unlike runVerify, so verifying() can be seen true while the
        // sign-in runs. The padding proves trimming, because the request body later carries the
        // bare password.
        check->verify("  " + agentPassword + " ");
        QVERIFY(check->verifying());
        waitForToast("Biometric authentication enabled successfully!");
        QCOMPARE(Root::dialogs().count(), 0);
        const QList<ServerRequest> logins = requestsTo("login");
        // Two logins: the wrong try and this one. The blank try sent none.
        QCOMPARE(logins.size(), 2);
        // Parsed with exceptions turned off, so a malformed body gives a discarded value, and the
        // comparisons fail instead of throwing.
        const Json body = Json::parse(logins.last().body.toStdString(), nullptr, false);
        QCOMPARE(stringAt(body, "username"), agentUser);
        QCOMPARE(stringAt(body, "password"), agentPassword);
        QVERIFY(state->isBiometricEnabled());
        QVERIFY(QCoro::waitFor(sandbox->storage().isBiometricEnabled()));
        const SavedCredentials saved = QCoro::waitFor(sandbox->storage().getSavedCredentials());
        QCOMPARE(saved.username, std::optional<QString>(agentUser));
        QCOMPARE(saved.password, std::optional<QString>(agentPassword));
    }

    // CANCEL leaves biometrics off and earlier saved credentials as they were; switching off
    // deletes both saved credentials.
    void biometricsCancelAndDisable()
    {
        platform->localAuth.deviceSupported = true;
        signIn();
        // Credentials saved beforehand under another name must survive a cancel.
        QCoro::waitFor(sandbox->storage().saveCredentials("earlier", "kept"));
        auto state = openSettings();
        state->toggleBiometrics(true);
        QVERIFY(waitForDialog("ConfirmPasswordDialog"));
        // Dismissing closes the dialog without an answer, the same as CANCEL.
        Root::dialogs().dismiss(Root::dialogs().topDialogId());
        QTRY_COMPARE(Root::dialogs().count(), 0);
        // Lets the toggle's code after the dialog run before the checks.
        QTest::qWait(20);
        QVERIFY(!state->isBiometricEnabled());
        QCOMPARE(QCoro::waitFor(sandbox->storage().getSavedCredentials()).password, std::optional<QString>("kept"));

        // The flag is set directly, so the off path has something to clear.
        QVERIFY(QCoro::waitFor(sandbox->storage().setBiometricEnabled(true)).ok());
        QCoro::waitFor(state->runToggleBiometrics(false));
        QCOMPARE(toasts.last(), QString("Biometric authentication disabled."));
        QVERIFY(!QCoro::waitFor(sandbox->storage().isBiometricEnabled()));
        const SavedCredentials saved = QCoro::waitFor(sandbox->storage().getSavedCredentials());
        QVERIFY(!saved.username && !saved.password);
        // Checks the secured store itself, not only the storage wrapper's view of it.
        QVERIFY(!sandbox->securedValue("saved_password"));
    }

    // A setting that could not be stored is not reported as changed: the switch goes back and
    // the toast says why.
    void biometricsWriteFailureIsNoSuccess()
    {
        platform->localAuth.deviceSupported = true;
        signIn();
        auto state = openSettings();
        state->toggleBiometrics(true);
        QVERIFY(waitForDialog("ConfirmPasswordDialog"));
        // The preferences file breaks once the password sign-in has ended, before the setting
        // is written.
        bool signingIn = false;
        // AuthProvider reports isLoading true when the sign-in starts. The first change after that
        // with isLoading false is its end, and that is where the preferences break.
        const auto watch = connect(auth.get(), &AuthProvider::changed, this, [&] {
            if (auth->isLoading())
                signingIn = true;
            else if (signingIn)
                sandbox->breakPreferences(true);
        });
        // Disconnects on every way out, including an early QVERIFY return, because the lambda
        // captures locals by reference.
        auto unwatch = qScopeGuard([&] { disconnect(watch); });
        openCheck()->verify(agentPassword);
        QTRY_VERIFY2(!toasts.isEmpty() && toasts.last().startsWith("Could not save the setting: "), qPrintable(toasts.join(" | ")));
        // Mended before the storage reads below, which would otherwise fail too.
        sandbox->breakPreferences(false);
        QVERIFY(!state->isBiometricEnabled());
        QVERIFY(!toasts.contains("Biometric authentication enabled successfully!"));
        // When the flag cannot be written, the password is not left saved.
        QVERIFY(!QCoro::waitFor(sandbox->storage().getSavedCredentials()).password);
    }

    // Switching off wipes the saved credentials even when the flag cannot be written; then
    // the page says the flag was not saved, and the switch shows what storage still holds.
    void biometricsOffWipesTheCredentialsWhateverTheFlag()
    {
        platform->localAuth.deviceSupported = true;
        QVERIFY(QCoro::waitFor(sandbox->storage().setBiometricEnabled(true)).ok());
        QCoro::waitFor(sandbox->storage().saveCredentials(agentUser, agentPassword));
        QVERIFY(sandbox->securedValue("saved_password"));
        auto state = openSettings();
        QVERIFY(state->isBiometricEnabled());
        // Only the preferences file breaks. The wipe goes through the secured store, which stays
        // writable, so the credentials still go.
        sandbox->breakPreferences(true);
        QCoro::waitFor(state->runToggleBiometrics(false));
        sandbox->breakPreferences(false);
        // Exactly one toast: the save failure takes the place of the disabled message.
        QCOMPARE(toasts.size(), 1);
        QVERIFY2(toasts.last().startsWith("Could not save the setting: "), qPrintable(toasts.last()));
        // The switch stays on, because storage still holds the flag that could not be cleared.
        QVERIFY(state->isBiometricEnabled());
        QVERIFY(!sandbox->securedValue("saved_username"));
        QVERIFY(!sandbox->securedValue("saved_password"));
    }

    // Credentials the keychain does not take make no biometric sign-in: the page says why,
    // the switch stays off, the flag is put back and no half of the pair is left.
    void biometricsOnWithCredentialsNotSaved_data()
    {
        // Names the secured key that refuses writes. Failing either half must leave neither half
        // stored.
        QTest::addColumn<QString>("refused");
        QTest::newRow("the user name") << "saved_username";
        QTest::newRow("the password") << "saved_password";
    }
    void biometricsOnWithCredentialsNotSaved()
    {
        QFETCH(QString, refused);
        platform->localAuth.deviceSupported = true;
        signIn();
        auto state = openSettings();
        // Set after the load, so only the credential save meets the refused write.
        sandbox->memory()->failWrites.insert(refused);
        toasts.clear();
        state->toggleBiometrics(true);
        QVERIFY(waitForDialog("ConfirmPasswordDialog"));
        openCheck()->verify(agentPassword);
        QTRY_VERIFY2(!toasts.isEmpty() && toasts.last().startsWith("Could not save the setting: "), qPrintable(toasts.join(" | ")));
        // The dialog closes even though saving failed.
        QTRY_COMPARE(Root::dialogs().count(), 0);
        QVERIFY(!toasts.contains("Biometric authentication enabled successfully!"));
        QVERIFY(!state->isBiometricEnabled());
        QVERIFY(!QCoro::waitFor(sandbox->storage().isBiometricEnabled()));
        QVERIFY(!sandbox->securedValue("saved_username"));
        QVERIFY(!sandbox->securedValue("saved_password"));
    }

    // ---- OTP autofill ------------------------------------------------------------------------

    // With access: on at once. Without: the permission dialog, then the second query decides
    // the switch and the stored flag; ENABLE asks the settings channel for the system page.
    // A platform without notification access says so and leaves the switch.
    void otpAutofillOn_data()
    {
        QTest::addColumn<bool>("grantedFirst");
        QTest::addColumn<QString>("dialogAnswer"); // "" no dialog expected, "enable", "cancel"
        QTest::addColumn<bool>("grantedAfter");
        QTest::addColumn<QString>("accessError");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("toast");
        QTest::newRow("access granted") << true << "" << true << "" << true << "Auto OTP Autofill enabled!";
        QTest::newRow("enable, then granted") << false << "enable" << true << "" << true << "";
        QTest::newRow("enable, still not") << false << "enable" << false << "" << false << "";
        QTest::newRow("cancel, granted meanwhile") << false << "cancel" << true << "" << true << "";
        QTest::newRow("cancel") << false << "cancel" << false << "" << false << "";
        // The desktop listener's unavailable text serves both as the query error and as the end of
        // the expected toast.
        QTest::newRow("no notification access") << false << "" << false << DesktopNotificationListener::unavailable
                                                 << false
                                                 << "Could not change notification settings: "
                                                        + DesktopNotificationListener::unavailable;
    }
    void otpAutofillOn()
    {
        QFETCH(bool, grantedFirst);
        QFETCH(QString, dialogAnswer);
        QFETCH(bool, grantedAfter);
        QFETCH(QString, accessError);
        QFETCH(bool, expected);
        QFETCH(QString, toast);
        // Starts with the flag stored off, so whatever turns it on comes from the toggle.
        QVERIFY(QCoro::waitFor(sandbox->storage().setOtpDetectionEnabled(false)).ok());
        platform->notifications.permissionGranted = grantedFirst;
        auto state = openSettings();
        // Set after openSettings, so the load sees plain not-granted and only the toggle's query
        // fails.
        platform->notifications.accessError = accessError;
        // The page logs the failure as a warning. ignoreMessage expects that line and keeps it out
        // of the output, and QtTest fails the row if the line never comes.
        if (!accessError.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable("Error toggling OTP detection: " + accessError));
        toasts.clear();
        // The switch's own road (what toggleOtpDetection starts), awaited to its end.
        QCoro::Task<void> toggling = state->runToggleOtpDetection(true);
        // Rows that expect the dialog wait for it, then set what the second query will return
        // before answering. That is how the second query decides the result.
        if (!dialogAnswer.isEmpty()) {
            QVERIFY(waitForDialog("NotificationPermissionDialog"));
            platform->notifications.permissionGranted = grantedAfter;
            // ENABLE answers with the string "enable", and CANCEL with an empty QVariant.
            Root::dialogs().answer(Root::dialogs().topDialogId(),
                                          dialogAnswer == "enable" ? QVariant("enable") : QVariant());
        }
        QCoro::waitFor(std::move(toggling));
        // Lets any follow-up work after the toggle settle before the checks.
        QTest::qWait(50);
        QCOMPARE(Root::dialogs().count(), 0);
        QCOMPARE(state->isOtpDetectionEnabled(), expected);
        // Switch and permission match in every row: the switch ends on only where the last query
        // granted access.
        QCOMPARE(state->hasNotificationPermission(), expected);
        QCOMPARE(QCoro::waitFor(sandbox->storage().isOtpDetectionEnabled()), expected);
        QCOMPARE(channel.calls, dialogAnswer == "enable" ? QStringList{"openNotificationSettings"} : QStringList{});
        QCOMPARE(toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
    }

    // Off always works; a settings page that cannot open only leaves a console line.
    void otpAutofillOffAndChannelFailure()
    {
        platform->notifications.permissionGranted = false;
        auto state = openSettings();
        // Detection is on by default, and without access the warning shows.
        QVERIFY(state->showsNotificationWarning());
        QCoro::waitFor(state->runToggleOtpDetection(false));
        QCOMPARE(toasts.last(), QString("Auto OTP Autofill disabled."));
        QVERIFY(!state->isOtpDetectionEnabled());
        // Once detection is off, the warning goes away even though access is still missing.
        QVERIFY(!state->showsNotificationWarning());
        QVERIFY(!QCoro::waitFor(sandbox->storage().isOtpDetectionEnabled()));

        channel.error = "no activity for the notification settings";
        QTest::ignoreMessage(QtWarningMsg, "Error launching settings: no activity for the notification settings");
        state->toggleOtpDetection(true);
        QVERIFY(waitForDialog("NotificationPermissionDialog"));
        Root::dialogs().answer(Root::dialogs().topDialogId(), "enable");
        // One recorded call shows that ENABLE reached the channel despite its error.
        QTRY_COMPARE(channel.calls.size(), 1);
        QTest::qWait(30);
        // Access was never granted, so the switch stays off.
        QVERIFY(!state->isOtpDetectionEnabled());
    }

    // ---- display and gestures ----------------------------------------------------------------

    // The dark switch flips the theme whatever it reports; pull-to-refresh toasts once stored.
    void themeAndPullToRefresh()
    {
        auto state = openSettings();
        QSignalSpy display(state.get(), &AppSettingsScreenState::displayChanged);
        QVERIFY(!state->darkTheme());
        state->toggleTheme();
        // Polled, because the flip completes only after its storage write.
        QTRY_VERIFY(state->darkTheme());
        state->toggleTheme();
        QTRY_VERIFY(!state->darkTheme());
        // Two flips end back at light, and the mode is stored as text.
        QCOMPARE(QCoro::waitFor(sandbox->storage().getThemeMode()), std::optional<QString>("light"));
        // At least one signal per flip. More may come.
        QVERIFY(display.count() >= 2);

        state->setForcePullToRefresh(true);
        waitForToast("Pull-to-refresh forcefully enabled!");
        QVERIFY(state->forcePullToRefresh());
        QVERIFY(QCoro::waitFor(sandbox->storage().isPullToRefreshEnabled()));
        state->setForcePullToRefresh(false);
        waitForToast("Pull-to-refresh settings updated.");
        QVERIFY(!state->forcePullToRefresh());
    }

    // With the preferences file unwritable neither switch reports a change: the page says the
    // setting was not saved and the switch goes back.
    void themeAndPullToRefreshNotStored()
    {
        auto state = openSettings();
        sandbox->breakPreferences(true);
        // Mends the preferences on every way out of the test.
        auto mend = qScopeGuard([&] { sandbox->breakPreferences(false); });
        toasts.clear();
        state->toggleTheme();
        QTRY_COMPARE(toasts.size(), 1);
        QVERIFY2(toasts.last().startsWith("Could not save the setting: "), qPrintable(toasts.last()));
        QVERIFY(!state->darkTheme());
        // The provider itself is still light, because the failed write left the theme unchanged.
        QCOMPARE(theme->themeMode(), ThemeProvider::ThemeMode::Light);

        state->setForcePullToRefresh(true);
        QTRY_COMPARE(toasts.size(), 2);
        QVERIFY2(toasts.last().startsWith("Could not save the setting: "), qPrintable(toasts.last()));
        QVERIFY(!state->forcePullToRefresh());
        // The holder's own flag is also unchanged.
        QVERIFY(!appData->forcePullToRefresh());
    }

    void permissionsManagerOpensAbove()
    {
        auto state = openSettings();
        const int depth = nav()->depth();
        state->openPermissionsManager();
        QCOMPARE(nav()->depth(), depth + 1);
        // The new page sits at index depth, the old depth, which is one above the settings page.
        QCOMPARE(nav()->data(nav()->index(depth), PageStack::SourceRole).toUrl().fileName(),
                 QString("AppPermissionsScreen.qml"));
    }

    // ---- printer: lists and fields ------------------------------------------------------------

    void widthChoicesFollowThePaper_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("firstLabel");
        QTest::newRow("58mm") << "58mm" << QVariantList{48, 45, 50} << "384 dots (48 bytes) - Std";
        QTest::newRow("80mm") << "80mm" << QVariantList{72, 64} << "576 dots (72 bytes) - Std";
        // Any paper other than 80mm gets the 58mm list. 76mm is the example.
        QTest::newRow("other") << "76mm" << QVariantList{48, 45, 50} << "384 dots (48 bytes) - Std";
    }
    void widthChoicesFollowThePaper()
    {
        QFETCH(QString, paper);
        QFETCH(QVariantList, values);
        QFETCH(QString, firstLabel);
        // Static, so no state is needed. Each choice is a map with a value and a label.
        const QVariantList choices = PrinterSectionState::widthChoicesFor(paper);
        QVariantList got;
        for (const QVariant &c : choices)
            got << c.toMap().value("value");
        QCOMPARE(got, values);
        QCOMPARE(choices.first().toMap().value("label").toString(), firstLabel);
    }

    // A paper change stores the paper and resets the width, also for the spooler (whose width
    // row is hidden); a width and a method are stored with their toasts; an empty choice is no
    // choice.
    void listChoicesAreStored()
    {
        auto state = openSettings();
        PrinterSectionState *printer = state->printer();
        // The method is still the spooler, yet the width is reset to 72 and stored.
        printer->choosePaperSize("80mm");
        waitForToast("Printer paper size updated to 80mm");
        QVERIFY(!printer->isDirect());
        QCOMPARE(printer->widthBytes(), 72);
        QCOMPARE(sandbox->pref("printer_paper_size"), std::optional<QString>("80mm"));
        QCOMPARE(sandbox->pref("printer_width_bytes"), std::optional<QString>("72"));

        printer->chooseConnectionType("direct_network");
        waitForToast("Connection method updated");
        printer->choosePaperSize("58mm");
        waitForToast("Printer paper size updated to 58mm");
        // 45 bytes make 360 dots, at 8 dots a byte, in the same way that 48 bytes make 384 and 72
        // make 576.
        printer->chooseWidth(45);
        waitForToast("Printer width updated to 360 dots");
        QCOMPARE(printer->widthText(), QString("360 dots (45 bytes) - Compact"));
        QCOMPARE(QCoro::waitFor(PrinterSettings::load(sandbox->storage())).widthBytes, 45);

        // The toast count before the empty choices below, which must add none.
        const int shown = int(toasts.size());
        printer->choosePaperSize(QVariant());
        printer->chooseWidth(QVariant());
        printer->chooseConnectionType(QString());
        QTest::qWait(30);
        QCOMPARE(toasts.size(), shown);
        QCOMPARE(printer->connectionType(), QString("direct_network"));
    }

    // Each method's block texts; the spooler has no block.
    void methodTexts_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("port");
        QTest::newRow("network") << "direct_network" << "Wi-Fi / Network Printer" << "Scan Network"
                                 << "Printer IP Address" << "e.g. 192.168.1.100" << true;
        QTest::newRow("bluetooth") << "direct_bluetooth" << "Bluetooth Printer" << "List Paired Devices"
                                   << "Printer MAC Address" << "e.g. 00:11:22:33:44:55" << false;
        QTest::newRow("spooler") << "spooler" << "" << "" << "" << "" << false;
    }
    void methodTexts()
    {
        QFETCH(QString, type);
        auto state = openSettings();
        // Awaited, so method() already reflects the chosen type.
        QCoro::waitFor(state->printer()->runChooseConnectionType(type));
        const QVariantMap method = state->printer()->method();
        // QTEST compares each value against the current row's column of that name.
        QTEST(method.value("title").toString(), "title");
        QTEST(method.value("scanLabel").toString(), "scan");
        QTEST(method.value("addressLabel").toString(), "label");
        QTEST(method.value("addressHint").toString(), "hint");
        QTEST(state->printer()->showsPort(), "port");
        QCOMPARE(state->printer()->isDirect(), type != "spooler");
    }

    // What the agent types is stored at every change, trimmed, and the field keeps it as typed.
    // A port that is no number stores 9100; one outside 1 to 65535 is refused with its reason
    // and never wrapped, so the stored port stays.
    void fieldRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("toast");
        QTest::newRow("address trimmed") << "address" << "  192.168.1.50 " << "192.168.1.50" << "";
        QTest::newRow("MAC address as typed") << "address" << "00:11:22:AA:BB:CC" << "00:11:22:AA:BB:CC" << "";
        QTest::newRow("port") << "port" << "9101" << "9101" << "";
        QTest::newRow("port trimmed") << "port" << " 9102 " << "9102" << "";
        QTest::newRow("port of letters") << "port" << "abc" << "9100" << "";
        QTest::newRow("port empty") << "port" << "" << "9100" << "";
        // The stored port stays 515, the value written before the screen opened.
        QTest::newRow("port too high") << "port" << "70000" << "515" << "Invalid printer port: 70000";
        QTest::newRow("port zero") << "port" << "0" << "515" << "Invalid printer port: 0";
        QTest::newRow("port negative") << "port" << "-9100" << "515" << "Invalid printer port: -9100";
        // Twenty digits are beyond even a 64-bit integer. The value is refused, not wrapped to
        // some port.
        QTest::newRow("port beyond 64 bits") << "port" << "99999999999999999999" << "515"
                                             << "Invalid printer port: 99999999999999999999";
    }
    void fieldRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, toast);
        // 515 and the network method are stored first, so a refused value visibly leaves 515 in
        // place.
        QVERIFY(QCoro::waitFor(PrinterSettings::setPort(sandbox->storage(), 515)).ok());
        QVERIFY(QCoro::waitFor(PrinterSettings::setConnectionType(sandbox->storage(), "direct_network")).ok());
        auto state = openSettings();
        PrinterSectionState *printer = state->printer();
        TextFieldController *controller = field == "address" ? printer->addressField() : printer->portField();
        controller->setValue(typed, int(typed.size()), int(typed.size()));
        // The field keeps the raw text even when the store gets a trimmed or default value.
        QCOMPARE(controller->text(), typed);
        // Stored by the field's own write, which lands a moment later.
        const auto storedNow = [&] {
            const PrinterSettings now = QCoro::waitFor(PrinterSettings::load(sandbox->storage()));
            // The port is compared as text, so one column serves both fields.
            return field == "address" ? now.address : QString::number(now.port);
        };
        // Polls for the field's write and toast, then waits 30 ms and checks again, so a late
        // second write or toast would show up.
        QTRY_COMPARE(storedNow(), stored);
        QTRY_COMPARE(toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
        QTest::qWait(30);
        QCOMPARE(storedNow(), stored);
        QCOMPARE(toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
    }

    // ---- printer: found printers ----------------------------------------------------------------

    // The adapter off, none paired, a listing that fails, two paired: the toasts, the list in
    // the platform's order, and the button back at the end.
    void bluetoothListing_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("paired");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("toast");
        // With the adapter off nothing is listed, even though two devices are paired.
        QTest::newRow("adapter off") << false << 2 << "" << "Bluetooth is disabled. Please turn on Bluetooth.";
        QTest::newRow("none paired") << true << 0 << ""
                                     << "No paired Bluetooth devices found. Please pair your printer in Android Settings first.";
        QTest::newRow("listing fails") << true << 2 << "org.bluez.Error.Failed" << "Error scanning Bluetooth: org.bluez.Error.Failed";
        QTest::newRow("two paired") << true << 2 << "" << "Found 2 paired Bluetooth printer(s)!";
    }
    void bluetoothListing()
    {
        QFETCH(bool, enabled);
        QFETCH(int, paired);
        QFETCH(QString, error);
        QFETCH(QString, toast);
        bluetooth.enabled = enabled;
        bluetooth.pairedError = error;
        const QList<PairedDevice> devices{{"XP-58 Thermal", "00:11:22:33:44:55"}, {"Headset", "AA:BB:CC:DD:EE:01"}};
        // mid(0, paired) takes the first paired entries: 0 gives none, 2 gives both.
        bluetooth.paired = devices.mid(0, paired);
        if (!error.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable("Bluetooth scan error: " + error));
        auto state = openSettings();
        PrinterSectionState *printer = state->printer();
        QCoro::waitFor(printer->runChooseConnectionType("direct_bluetooth"));
        toasts.clear();
        scanAndWait(printer);
        QCOMPARE(toasts, QStringList{toast});
        // Only a powered adapter with a listing that succeeded fills the list.
        const bool listed = enabled && error.isEmpty();
        QCOMPARE(printer->found()->count(), listed ? paired : 0);
        if (listed && paired == 2) {
            QCOMPARE(printer->found()->get(0).value("name").toString(), QString("XP-58 Thermal"));
            QCOMPARE(printer->found()->get(1).value("address").toString(), QString("AA:BB:CC:DD:EE:01"));
            // Bluetooth entries carry no port key.
            QVERIFY(!printer->found()->get(0).contains("port"));
        }
    }

    // A Bluetooth entry stores only its address; a network entry its address and port. The
    // entry the address field holds is marked. Changing the method empties the list and keeps
    // the address text.
    void tappingAFoundPrinter()
    {
        bluetooth.paired = {{"XP-58 Thermal", "00:11:22:33:44:55"}};
        // Port 9105 is stored first, and choosing a Bluetooth entry must leave it unchanged.
        QVERIFY(QCoro::waitFor(PrinterSettings::setPort(sandbox->storage(), 9105)).ok());
        auto state = openSettings();
        PrinterSectionState *printer = state->printer();
        QCoro::waitFor(printer->runChooseConnectionType("direct_bluetooth"));
        scanAndWait(printer);
        QVERIFY(!printer->found()->get(0).value("selected").toBool());
        // The awaited form is given the entry's map. The slot form below is given an index.
        QCoro::waitFor(printer->runSelectPrinter(printer->foundPrinters().at(0)));
        QCOMPARE(toasts.last(), QString("Selected: XP-58 Thermal"));
        QCOMPARE(printer->addressField()->text(), QString("00:11:22:33:44:55"));
        QCOMPARE(printer->portField()->text(), QString("9105"));
        QVERIFY(printer->found()->get(0).value("selected").toBool());
        PrinterSettings stored = QCoro::waitFor(PrinterSettings::load(sandbox->storage()));
        QCOMPARE(stored.address, QString("00:11:22:33:44:55"));
        QCOMPARE(stored.port, 9105);

        // Changing the method clears the found entries, but the address text stays.
        QCoro::waitFor(printer->runChooseConnectionType("direct_network"));
        QCOMPARE(printer->found()->count(), 0);
        QCOMPARE(printer->addressField()->text(), QString("00:11:22:33:44:55"));
        QCOMPARE(printer->method().value("addressLabel").toString(), QString("Printer IP Address"));

        listAddress("127.0.0.23");
        // Local address .23 puts the sweep on 127.0.0. Only .50 answers, with no delay.
        prober.answers.insert("127.0.0.50", {true, 0});
        scanAndWait(printer);
        QCOMPARE(printer->found()->count(), 1);
        printer->selectPrinter(0);
        waitForToast("Selected: Network Printer (127.0.0.50)");
        // A network entry brings its port, 9100, into the port field.
        QCOMPARE(printer->portField()->text(), QString("9100"));
        stored = QCoro::waitFor(PrinterSettings::load(sandbox->storage()));
        QCOMPARE(stored.address, QString("127.0.0.50"));
        QCOMPARE(stored.port, 9100);
    }

    // The sweep: hosts 1 to 254 of the first address's /24 (the local address included, never
    // .0 or .255), port 9100 whatever the port field says, 300 ms each, every probe started
    // before any answered. Scans in tests only ever see loopback addresses.
    void sweepProbesTheWholeNetworkAtOnce()
    {
        listAddress("127.0.0.23");
        auto state = openSettings();
        PrinterSectionState *printer = state->printer();
        QCoro::waitFor(printer->runChooseConnectionType("direct_network"));
        // 9200 typed in the port field must not change the port the sweep uses.
        printer->portField()->setText("9200");
        toasts.clear();
        scanAndWait(printer);
        // 254 probes with 254 in flight at once: every probe started before any of them finished.
        QCOMPARE(prober.probes.size(), 254);
        QCOMPARE(prober.mostOpen, 254);
        QSet<QString> hosts;
        for (const ScriptedProber::Probe &p : prober.probes) {
            hosts.insert(p.host);
            QCOMPARE(p.port, quint16(9100));
            QCOMPARE(p.limit, 300ms);
        }
        QCOMPARE(hosts.size(), 254);
        QVERIFY(hosts.contains("127.0.0.1") && hosts.contains("127.0.0.254") && hosts.contains("127.0.0.23"));
        QVERIFY(!hosts.contains("127.0.0.0") && !hosts.contains("127.0.0.255"));
        QCOMPARE(toasts, QStringList{"No network printers found on port 9100."});
    }

    // Entries come in the order the probes connect, not by host number; hosts that never answer
    // are waited out, and the scan ends with them.
    void sweepKeepsTheOrderOfCompletion()
    {
        listAddress("127.0.0.9");
        // Hosts without a scripted answer wait out their 300 ms limit instead of refusing at once.
        prober.timeOut = true;
        prober.answers.insert("127.0.0.200", {true, 20});
        prober.answers.insert("127.0.0.5", {true, 120});
        // .7 refuses after 10 ms and is not listed.
        prober.answers.insert("127.0.0.7", {false, 10});
        auto state = openSettings();
        PrinterSectionState *printer = state->printer();
        QCoro::waitFor(printer->runChooseConnectionType("direct_network"));
        QElapsedTimer clock;
        clock.start();
        printer->scan();
        QTRY_COMPARE(printer->found()->count(), 2);
        // The scan is still running after both hits, because the silent hosts are still being
        // waited out.
        QVERIFY(printer->isScanning()); // the silent hosts still run out their 300 ms
        QTRY_VERIFY(!printer->isScanning());
        // 290 rather than 300 leaves room for timer granularity.
        QVERIFY(clock.elapsed() >= 290);
        QCOMPARE(printer->found()->get(0).value("address").toString(), QString("127.0.0.200"));
        QCOMPARE(printer->found()->get(1).value("name").toString(), QString("Network Printer (127.0.0.5)"));
        QCOMPARE(printer->found()->get(1).value("port").toString(), QString("9100"));
        QCOMPARE(toasts.last(), QString("Found 2 network printer(s)!"));
    }

    // No usable local address: nothing is probed. A failed listing says why.
    void sweepNeedsALocalNetwork_data()
    {
        QTest::addColumn<InterfaceList>("list");
        QTest::addColumn<QString>("toast");
        const QString noNetwork = "Could not identify local network. Connect to Wi-Fi.";
        QTest::newRow("no interfaces") << InterfaceList{} << noNetwork;
        QTest::newRow("only loopback") << InterfaceList{{addresses({{"127.0.0.1", true}})}, {}} << noNetwork;
        // The first address not flagged as loopback decides. When it is IPv6 there is no /24, and
        // a later IPv4 address is not tried, whether it is in the same interface or the next one.
        QTest::newRow("IPv6 first") << InterfaceList{{addresses({{"::1", false}, {"127.0.0.5", false}})}, {}}
                                    << noNetwork;
        QTest::newRow("IPv6 interface first")
            << InterfaceList{{addresses({{"::1", false}}), addresses({{"127.0.0.5", false}})}, {}} << noNetwork;
        // A list with a non-empty error counts as failed, and its text ends up in both the warning
        // and the toast.
        QTest::newRow("listing fails") << InterfaceList{{}, "permission denied"} << "Error scanning network: permission denied";
    }
    void sweepNeedsALocalNetwork()
    {
        QFETCH(InterfaceList, list);
        QFETCH(QString, toast);
        interfaces.answer = list;
        if (list.failed())
            QTest::ignoreMessage(QtWarningMsg, qPrintable("Network scan error: " + list.error));
        auto state = openSettings();
        QCoro::waitFor(state->printer()->runChooseConnectionType("direct_network"));
        toasts.clear();
        scanAndWait(state->printer());
        QCOMPARE(toasts, QStringList{toast});
        QVERIFY(prober.probes.isEmpty());
    }

    // The /24 of the first address that is not loopback: 127.0.0 for the address a test or the
    // hook gives (the second address of the interface is not looked at), 192.168.1 for
    // 192.168.1.23. Nothing is probed here.
    void prefixOfTheFirstAddress()
    {
        FixedInterfaceLister fixed({"127.0.0.23", "10.1.1.1"});
        const InterfaceList list = QCoro::waitFor(fixed.list());
        QCOMPARE(PrinterDiscovery::networkPrefix(list), std::optional<QString>("127.0.0"));
        // The first address is flagged as loopback and skipped, so the second one decides.
        const InterfaceList skipping{{addresses({{"127.0.0.1", true}, {"172.16.4.9", false}})}, {}};
        QCOMPARE(PrinterDiscovery::networkPrefix(skipping), std::optional<QString>("172.16.4"));
        const InterfaceList lan{{addresses({{"192.168.1.23", false}})}, {}};
        QCOMPARE(PrinterDiscovery::networkPrefix(lan), std::optional<QString>("192.168.1"));
    }

    // Real probes over loopback: two listeners on their own addresses answer, every other host
    // of 127.0.5.0/24 refuses. Not 127.0.0.0/24: a parallel suite's server on 127.0.0.1 may
    // hold the same port. The connections are closed at once.
    void sweepAgainstLoopbackListeners()
    {
        LoopbackListeners printers;
        // Both listeners share one port, and it becomes the sweep port so the probes reach them.
        QVERIFY(printers.listen({"127.0.5.61", "127.0.5.142"}));
        // A real prober, local to this test. init installs the scripted one again before the next
        // test.
        TcpPortProber tcp;
        PrinterDiscovery::setProber(&tcp);
        PrinterDiscovery::setSweepPort(printers.port());
        listAddress("127.0.5.23");
        auto state = openSettings();
        PrinterSectionState *printer = state->printer();
        QCoro::waitFor(printer->runChooseConnectionType("direct_network"));
        toasts.clear();
        scanAndWait(printer);
        QCOMPARE(printer->found()->count(), 2);
        QSet<QString> found;
        for (const QVariantMap &entry : printer->foundPrinters()) {
            found.insert(entry.value("address").toString());
            QCOMPARE(entry.value("port").toString(), QString::number(printers.port()));
        }
        QCOMPARE(found, (QSet<QString>{"127.0.5.61", "127.0.5.142"}));
        QCOMPARE(toasts, QStringList{"Found 2 network printer(s)!"});
        // Polled, because the listeners may count their accepted connections after the scan has
        // reported.
        QTRY_COMPARE(printers.accepted(), 2);
    }

    // A method change while a scan runs ends it: its late hits and its toast are dropped.
    void methodChangeDropsARunningScan()
    {
        listAddress("127.0.7.3");
        // The host answers after 150 ms, well within the 300 ms wait below, so a late hit would
        // land if the scan were not dropped.
        prober.answers.insert("127.0.7.40", {true, 150});
        auto state = openSettings();
        PrinterSectionState *printer = state->printer();
        QCoro::waitFor(printer->runChooseConnectionType("direct_network"));
        printer->scan();
        // scan() marks the section as scanning before it returns.
        QVERIFY(printer->isScanning());
        QCoro::waitFor(printer->runChooseConnectionType("direct_bluetooth"));
        QVERIFY(!printer->isScanning());
        // Cleared after the method change, so only late toasts would be counted.
        toasts.clear();
        QTest::qWait(300);
        QCOMPARE(printer->found()->count(), 0);
        QVERIFY(toasts.isEmpty());
    }

    // ---- BlueZ over D-Bus -----------------------------------------------------------------------

    // A BlueZ of the test's own on a private bus: the powered adapter's paired devices in path
    // order, a name from the alias when there is none; unpaired devices and those of an adapter
    // that is off are left out. With no BlueZ, or no bus, the adapter reads as off.
    void bluezReading()
    {
        // The config file and the bus socket live in a temporary directory that is removed when
        // the test ends.
        QTemporaryDir dir;
        const QString config = dir.filePath("bus.conf");
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A session-type bus listening on a socket in the temporary directory. The policy allows
        // every send and lets any name be owned, so the fake can claim the BlueZ service name.
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:dir=%1</listen>\n"
                                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(dir.path())
                       .toUtf8());
        file.close();
        QProcess daemon;
        // --print-address writes the bus address as the first line of stdout. --nofork keeps the
        // daemon as the QProcess child, so terminate reaches it.
        daemon.start("dbus-daemon", {"--config-file=" + config, "--print-address", "--nofork"});
        QVERIFY2(daemon.waitForStarted(5000), "dbus-daemon did not start");
        QVERIFY(daemon.waitForReadyRead(5000));
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        // Drops both named connections before stopping the daemon, on every way out of the test.
        auto stop = qScopeGuard([&] {
            QDBusConnection::disconnectFromBus("bluez-service");
            QDBusConnection::disconnectFromBus("bluez-reader");
            daemon.terminate();
            daemon.waitForFinished(3000);
        });

        QDBusConnection reader = QDBusConnection::connectToBus(address, "bluez-reader");
        QVERIFY(reader.isConnected());
        // Before any service has registered, the read fails and reports the adapter as off.
        BluezReading none = QCoro::waitFor(BluezAdapter::read(reader, 2s));
        QVERIFY(none.failed());
        QVERIFY(!none.powered);

        // Registers the BlueZ D-Bus types before the fake's reply has to be marshalled.
        BluezAdapter::registerTypes();
        QDBusConnection service = QDBusConnection::connectToBus(address, "bluez-service");
        FakeBluez bluez;
        // hci0 is powered and hci1 is off.
        bluez.objects[QDBusObjectPath("/org/bluez/hci0")] = {{BluezAdapter::adapterInterface, adapter(true)}};
        bluez.objects[QDBusObjectPath("/org/bluez/hci1")] = {{BluezAdapter::adapterInterface, adapter(false)}};
        // An extra interface on a device object is ignored.
        bluez.objects[QDBusObjectPath("/org/bluez/hci0/dev_00_11_22_33_44_55")] = {
            {BluezAdapter::deviceInterface, device("/org/bluez/hci0", "00:11:22:33:44:55", true, "XP-58 Thermal")},
            {"org.bluez.MediaControl1", {}}};
        // No Name for this device, so its alias becomes the listed name.
        bluez.objects[QDBusObjectPath("/org/bluez/hci0/dev_00_11_22_33_44_66")] = {
            {BluezAdapter::deviceInterface, device("/org/bluez/hci0", "00:11:22:33:44:66", true, "", "Counter printer")}};
        bluez.objects[QDBusObjectPath("/org/bluez/hci0/dev_00_11_22_33_44_77")] = {
            {BluezAdapter::deviceInterface, device("/org/bluez/hci0", "00:11:22:33:44:77", false, "Not paired")}};
        bluez.objects[QDBusObjectPath("/org/bluez/hci1/dev_00_11_22_33_44_88")] = {
            {BluezAdapter::deviceInterface, device("/org/bluez/hci1", "00:11:22:33:44:88", true, "Adapter off")}};
        // The fake answers at the root path and owns the BlueZ service name.
        QVERIFY(service.registerVirtualObject("/", &bluez));
        QVERIFY(service.registerService(BluezAdapter::service));

        const BluezReading reading = QCoro::waitFor(BluezAdapter::read(reader, 2s));
        QVERIFY2(!reading.failed(), qPrintable(reading.error));
        QVERIFY(reading.powered);
        // Only hci0's paired devices, in path order: the _55 device, then the _66 device. The
        // unpaired _77 and hci1's _88 are dropped.
        QCOMPARE(reading.paired, (QList<PairedDevice>{{"XP-58 Thermal", "00:11:22:33:44:55"},
                                                      {"Counter printer", "00:11:22:33:44:66"}}));

        // Turning hci0 off in the map changes the next reply, and its devices drop out with it.
        bluez.objects[QDBusObjectPath("/org/bluez/hci0")] = {{BluezAdapter::adapterInterface, adapter(false)}};
        const BluezReading off = QCoro::waitFor(BluezAdapter::read(reader, 2s));
        QVERIFY(!off.powered);
        QVERIFY(off.paired.isEmpty());

        // A connection that is named but never connected.
        const BluezReading noBus = QCoro::waitFor(BluezAdapter::read(QDBusConnection("not-connected"), 2s));
        QVERIFY(noBus.failed());
        QVERIFY(!noBus.powered);
    }

    // ---- API settings ---------------------------------------------------------------------------

    // The page's texts for what the profile holds: a key of any length masked as 32 bullets,
    // no key, no address restriction; access off changes only the status.
    void apiTexts_data()
    {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("ips");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("ipsText");
        // 32 copies of U+2022, the bullet character.
        const QString bullets(32, QChar(0x2022));
        QTest::newRow("short key") << "1" << "tvx_1" << "127.0.0.1" << "ENABLED" << bullets << "127.0.0.1";
        // The allowed-IP text is shown as stored, spaces included.
        QTest::newRow("long key") << "1" << QString(80, 'k') << "1.2.3.4,  5.6.7.8" << "ENABLED" << bullets
                                  << "1.2.3.4,  5.6.7.8";
        QTest::newRow("no key") << "1" << "" << "" << "ENABLED" << "No API Key Generated"
                                << "ALL IP ADDRESSES ALLOWED (Any IP)";
        QTest::newRow("access off") << "0" << "tvx_off" << "10.0.0.1" << "DISABLED" << bullets << "10.0.0.1";
    }
    void apiTexts()
    {
        QFETCH(QString, enabled);
        QFETCH(QString, key);
        QFETCH(QString, ips);
        QFETCH(QString, status);
        // The profile is edited before sign-in, so the signed-in user carries these values.
        profile()["api_enabled"] = enabled.toStdString();
        profile()["api_key"] = key.isEmpty() ? Json(nullptr) : Json(key.toStdString());
        profile()["api_ips"] = ips.toStdString();
        // Opened before sign-in, the page has no user at first and then follows the sign-in.
        auto api = openApi();
        QVERIFY(!api->hasUser());
        signIn();
        QTRY_VERIFY(api->hasUser());
        QCOMPARE(api->statusText(), status);
        QCOMPARE(api->statusColor(), QColor::fromRgba(status == "ENABLED" ? 0xFF4CAF50 : 0xFFEF5350));
        QTEST(api->keyText(), "keyText");
        QTEST(api->allowedIpsText(), "ipsText");
        QCOMPARE(api->hasKey(), !key.isEmpty());
        if (!key.isEmpty()) {
            // Unmasked, the page shows the raw key. Toggling again masks it.
            api->toggleKeyVisibility();
            QCOMPARE(api->keyText(), key);
            api->toggleKeyVisibility();
            QVERIFY(api->isApiKeyObscured());
        }
    }

    // Copying while masked copies the whole key; the documentation opens through the launcher
    // at the back office's "/api-docs", or says it cannot.
    void apiClipboardAndDocs()
    {
        profile()["api_key"] = "tvx_4f1c2a9b7e";
        signIn();
        auto api = openApi();
        // Cleared so the comparison sees only this copy.
        QGuiApplication::clipboard()->clear();
        api->copyKey();
        // Copying does not unmask the key.
        QVERIFY(api->isApiKeyObscured());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("tvx_4f1c2a9b7e"));
        QCOMPARE(toasts.last(), QString("API Key copied to clipboard"));

        QCoro::waitFor(api->runOpenDocumentation());
        QCOMPARE(platform->urlLauncher.launched, QList<QUrl>{QUrl(bo->baseUrl() + "/api-docs")});
        platform->urlLauncher.canOpen = false;
        QTest::qWait(int(OneShot::defaultRest.count())); // past the rest of the first open
        // With canOpen false nothing more is launched, and only a toast follows.
        QCoro::waitFor(api->runOpenDocumentation());
        QCOMPARE(toasts.last(), QString("Could not launch documentation URL"));
        QCOMPARE(platform->urlLauncher.launched.size(), 1);
    }

    // The pull reads the profile again and the page shows what it now holds.
    void apiRefreshShowsTheNewProfile()
    {
        signIn();
        auto api = openApi();
        // The allowed IP from the sample profile.
        QCOMPARE(api->allowedIpsText(), QString("127.0.0.1"));
        profile()["api_ips"] = "";
        profile()["api_enabled"] = "0";
        // Awaited to its end, after which refreshing() is false again.
        QCoro::waitFor(api->runRefresh());
        QCOMPARE(api->statusText(), QString("DISABLED"));
        QCOMPARE(api->allowedIpsText(), QString("ALL IP ADDRESSES ALLOWED (Any IP)"));
        QVERIFY(!api->refreshing());
        QVERIFY(!requestsTo("get_profile").isEmpty());
    }
};

// Creates the application object QtTest needs, with GUI support for the clipboard test, and runs
// every private slot in order.
QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"
