#pragma once
// Drives the real tovix executable in its own X display against the local back office as a
// separate process. Every process writes its console to a file (a full pipe would stall it
// while the driver blocks on the automation socket).
#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

#include "services/keychain_secure_store.h"
#include "utils/json.h"
// By its place: the benchmarks include this harness without the tests' include folder.
#include "../support/json_text.h"
#include "../support/waits.h"

namespace E2e {

inline QByteArray randomBytes(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    for (char &c : out)
        c = char(QRandomGenerator::system()->bounded(256));
    return out;
}

inline QString randomWord(int n)
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < n; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    return out;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Throw-away client credentials in the forms the back office expects, and the agent's password.
struct Credentials {
    QString appId;
    QString serverKey;
    QString restApiKey;
    QString username = QStringLiteral("demo");
    QString password;

    static Credentials random()
    {
        Credentials c;
        c.appId = QString::number(100000000 + QRandomGenerator::system()->bounded(900000000));
        c.serverKey = QString::fromLatin1(randomBytes(48).toBase64());
        c.restApiKey = "tvxk_" + QString::fromLatin1(randomBytes(20).toHex());
        c.password = randomWord(12);
        return c;
    }
};

// Polls until the condition holds, the driver's event loop running in between.
// QTRY_* with the patience of waitUntil (support/waits.h): the app under test draws with a
// software renderer, beside whatever else the machine runs.
#define E2E_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, Waits::patienceMs)
#define E2E_TRY_VERIFY2(expr, message) QTRY_VERIFY2_WITH_TIMEOUT(expr, message, Waits::patienceMs)
#define E2E_TRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, Waits::patienceMs)

template <class F> bool waitUntil(F condition, int timeoutMs = Waits::patienceMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Sees a slow foreground load's spinner once. The loading flag is shared by every page and the
// first foreground request to end clears it: should another page's load end during the slow
// one, `reset` empties the page again and the slow load is asked once more, up to three times.
inline bool seesSpinnerOfSlowLoad(const std::function<bool()> &askSlow, const std::function<bool()> &spinning,
                                  const std::function<bool()> &reset)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0 && !reset())
            return false;
        if (!askSlow())
            return false;
        if (waitUntil(spinning, 7000))
            return true;
    }
    return false;
}

// An X server of its own on a free display, so the app draws in a real window.
class XDisplay {
public:
    explicit XDisplay(const QString &folder) : m_folder(folder) {}
    ~XDisplay() { stop(); }

    bool start()
    {
        m_process.setStandardOutputFile(m_folder + "/xvfb.display");
        m_process.setStandardErrorFile(m_folder + "/xvfb.log");
        m_process.start("Xvfb", {"-displayfd", "1", "-screen", "0", "480x900x24", "-nolisten", "tcp"});
        if (!m_process.waitForStarted(5000))
            return false;
        return waitUntil([this] {
            const QByteArray number = readFile(m_folder + "/xvfb.display").trimmed();
            if (number.isEmpty())
                return false;
            m_name = ":" + QString::fromLatin1(number);
            return true;
        });
    }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    QString name() const { return m_name; }

private:
    QString m_folder;
    QProcess m_process;
    QString m_name;
};

// The local back office in its own process, with a request log, a maintenance flag and a
// fault file (office_faults.h) in the suite's folder.
class Office {
public:
    Office(const QString &folder, const Credentials &credentials) : m_folder(folder), m_credentials(credentials)
    {
        QDir().mkpath(folder);
    }
    ~Office() { kill(); }

    // Extra variables for the office's process (TOVIX_DEMO_OTP...).
    QMap<QString, QString> extraEnv;

    QString logPath() const { return m_folder + "/requests.log"; }
    QString outputPath() const { return m_folder + "/office.out"; }
    QString faultPath() const { return m_folder + "/faults"; }
    QString maintenancePath() const { return m_folder + "/maintenance"; }
    quint16 port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Port 0 picks a free one at the first start; a restart keeps the port.
    bool start()
    {
        QFile::remove(m_folder + "/port");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TOVIX_APP_ID", m_credentials.appId);
        env.insert("TOVIX_SERVER_KEY", m_credentials.serverKey);
        env.insert("TOVIX_REST_API_KEY", m_credentials.restApiKey);
        env.insert("TOVIX_DEMO_PASSWORD", m_credentials.password);
        for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it)
            env.insert(it.key(), it.value());
        m_process = std::make_unique<QProcess>();
        m_process->setProcessEnvironment(env);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setStandardOutputFile(outputPath(), QIODevice::Append);
        m_process->start(TOVIX_BACKOFFICE_EXE,
                         {"--port", QString::number(m_port), "--port-file", m_folder + "/port", "--log", logPath(),
                          "--data-dir", m_folder + "/data", "--maintenance-flag", maintenancePath(),
                          "--fault-file", faultPath()});
        if (!m_process->waitForStarted(5000))
            return false;
        return waitUntil([this] {
            const QByteArray text = readFile(m_folder + "/port").trimmed();
            if (text.isEmpty())
                return false;
            m_port = quint16(text.toUInt());
            return true;
        });
    }
    // Stopped at once, as a crash or a pulled plug would.
    void kill()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }

    bool isRunning() const { return m_process && m_process->state() == QProcess::Running; }
    QByteArray output() const { return readFile(outputPath()); }

    void setFaults(const QStringList &lines) { writeFile(faultPath(), lines.join('\n').toUtf8() + '\n'); }
    void clearFaults() { QFile::remove(faultPath()); }
    void setMaintenance(bool on)
    {
        if (on)
            writeFile(maintenancePath(), "on\n");
        else
            QFile::remove(maintenancePath());
    }

    QByteArray requestLog() const { return readFile(logPath()); }
    // Request lines for the endpoint, in order ("POST /api/index.php?endpoint=recharge... -> 200").
    QList<QByteArray> requestsTo(const QByteArray &endpoint) const
    {
        QList<QByteArray> out;
        for (const QByteArray &line : requestLog().split('\n'))
            if (line.contains("endpoint=" + endpoint + "&") || line.contains("endpoint=" + endpoint + " "))
                out.append(line);
        return out;
    }
    // Until no request to the endpoint has come for `quietMs`: what the app had already sent
    // has landed, however late a crowded machine delivers it.
    bool waitForQuiet(const QByteArray &endpoint, int quietMs = 1500) const
    {
        return Waits::quiet([&] { return requestsTo(endpoint).size(); }, quietMs);
    }
    // How many of the endpoint's request lines hold the text ("POST ", "-> 200", "action=delete").
    int requestsHolding(const QByteArray &endpoint, const QByteArray &holding) const
    {
        int n = 0;
        for (const QByteArray &line : requestsTo(endpoint))
            n += line.contains(holding);
        return n;
    }

private:
    QString m_folder;
    Credentials m_credentials;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

// The tovix executable with its own home, settings and cache folders, a keychain service name
// of its own, and the automation socket in a private folder.
class App {
public:
    App(const QString &folder, const Office &office, const Credentials &credentials, const QString &display)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        for (const char *sub : {"home", "config", "cache", "data", "state", "control"})
            QDir().mkpath(folder + "/" + sub);
        QFile::setPermissions(folder + "/control", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner);
        keychainService = "TovixE2e-" + randomWord(10);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", folder + "/home");
        env.insert("XDG_CONFIG_HOME", folder + "/config");
        env.insert("XDG_CACHE_HOME", folder + "/cache");
        env.insert("XDG_DATA_HOME", folder + "/data");
        env.insert("XDG_STATE_HOME", folder + "/state");
        // The GL shaders compiled by one app are reused by the next of the run: a cold cache
        // makes every first frame slow on a software renderer.
        env.insert("MESA_SHADER_CACHE_DIR", QFileInfo(folder).absolutePath() + "/shader-cache");
        env.insert("TOVIX_KEYCHAIN_SERVICE", keychainService);
        env.insert("TOVIX_API_BASE_URL", office.baseUrl());
        env.insert("TOVIX_APP_ID", credentials.appId);
        env.insert("TOVIX_SERVER_KEY", credentials.serverKey);
        env.insert("TOVIX_REST_API_KEY", credentials.restApiKey);
        env.insert("TOVIX_AUTOMATION_SOCKET", socketPath());
        // Every diagnostic line the app writes, so the secret checks see all of them.
        env.insert("QT_LOGGING_RULES", "*.debug=true\nqt.*.debug=false");
        env.remove("QT_SCALE_FACTOR");
    }
    ~App() { stop(); }

    QProcessEnvironment env; // may be changed before start()
    QStringList arguments;   // the app's own, e.g. "-qwindowgeometry 320x900"
    QString keychainService;
    QString folder() const { return m_folder; }
    QString socketPath() const { return m_folder + "/control/automation"; }
    QString outputPath() const { return m_folder + "/app.out"; }
    QString preferencesPath() const { return m_folder + "/config/Tovix/preferences.conf"; }
    QByteArray output() const { return readFile(outputPath()); }
    bool isRunning() const { return m_process && m_process->state() == QProcess::Running; }

    // Starts it (wrapped by the program and arguments given, e.g. a private session bus) and
    // connects to its automation socket.
    bool start(const QString &wrapper = {}, const QStringList &wrapperArguments = {})
    {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessEnvironment(env);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setStandardOutputFile(outputPath(), QIODevice::Append);
        if (wrapper.isEmpty())
            m_process->start(TOVIX_APP_EXE, arguments);
        else
            m_process->start(wrapper, wrapperArguments + QStringList{TOVIX_APP_EXE} + arguments);
        if (!m_process->waitForStarted(5000))
            return false;
        m_socket = std::make_unique<QLocalSocket>();
        return waitUntil([this] {
            if (!isRunning())
                return true;
            m_socket->connectToServer(socketPath());
            if (m_socket->waitForConnected(200))
                return call({{"cmd", "ping"}}).value("ok", false);
            m_socket->abort();
            return false;
        }, Waits::patienceMs) && isRunning();
    }

    void stop()
    {
        if (!m_process)
            return;
        if (isRunning() && m_socket && m_socket->state() == QLocalSocket::ConnectedState)
            call({{"cmd", "quit"}});
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
        m_socket.reset();
    }
    int exitCode() const { return m_process ? m_process->exitCode() : -1; }
    qint64 pid() const { return m_process ? m_process->processId() : 0; }

    // One command, one answer; a dead app answers {"ok": false} at once, a busy one (a loaded
    // machine drawing on the CPU) gets some seconds.
    // Each command carries a number the answer echoes: the late answer to a command given up
    // on is dropped, never read as the next command's.
    Json call(const Json &request, int timeoutMs = 15000)
    {
        if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState)
            return {{"ok", false}, {"error", "not connected"}};
        Json numbered = request;
        const qint64 id = ++m_calls;
        numbered["id"] = id;
        m_socket->write(QByteArray::fromStdString(numbered.dump()) + '\n');
        m_socket->flush();
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (!m_socket->canReadLine()) {
                const qint64 left = timeoutMs - clock.elapsed();
                if (left <= 0 || !m_socket->waitForReadyRead(int(left)))
                    return {{"ok", false}, {"error", "no answer"}};
            }
            Json reply = Json::parse(m_socket->readLine().toStdString(), nullptr, false);
            if (!reply.is_object())
                return {{"ok", false}, {"error", "bad answer"}};
            if (reply.value("id", qint64(0)) == id) {
                reply.erase("id");
                return reply;
            }
        }
    }

    Json state() { return call({{"cmd", "state"}}); }
    QString route() { return stringAt(state(), "route"); }
    QString dialog() { return stringAt(state(), "dialog"); }
    Json find(const QString &name) { return call({{"cmd", "find"}, {"name", name.toStdString()}}); }
    bool shown(const QString &name) { return find(name).value("visible", false); }
    bool enabled(const QString &name) { return find(name).value("enabled", false); }
    QString textOf(const QString &name) { return stringAt(find(name), "text"); }
    // One tap at the item's centre; false, with the hook's reason in the log, when the hook
    // refused it (nothing there, or something drawn over the item).
    bool click(const QString &name) { return clickReply(name).value("ok", false); }
    Json clickReply(const QString &name)
    {
        const Json reply = call({{"cmd", "click"}, {"name", name.toStdString()}});
        if (!reply.value("ok", false))
            qWarning().noquote() << "click on" << name << "refused:" << QString::fromStdString(reply.dump());
        return reply;
    }
    // Types into the field once it is shown and takes input (a page may still be entering).
    bool type(const QString &name, const QString &text, int timeoutMs = Waits::patienceMs)
    {
        return waitUntil([&] {
            const Json item = find(name);
            return item.value("visible", false) && item.value("enabled", false);
        }, timeoutMs) && call({{"cmd", "type"}, {"name", name.toStdString()}, {"text", text.toStdString()}}).value("ok", false);
    }
    bool key(const QString &name) { return call({{"cmd", "key"}, {"key", name.toStdString()}}).value("ok", false); }
    bool setOnline(bool online) { return call({{"cmd", "link"}, {"online", online}}).value("ok", false); }
    bool grab(const QString &path) { return call({{"cmd", "grab"}, {"path", path.toStdString()}}).value("ok", false); }
    QStringList texts(const QString &under = {})
    {
        Json request{{"cmd", "texts"}};
        if (!under.isEmpty())
            request["name"] = under.toStdString();
        return list(call(request), "texts");
    }
    QStringList toasts() { return list(call({{"cmd", "toasts"}}), "toasts"); }
    QString clipboard() { return stringAt(call({{"cmd", "clipboard"}}), "text"); }
    QStringList launched() { return list(call({{"cmd", "launched"}}), "launched"); }
    bool showsText(const QString &needle, const QString &under = {})
    {
        for (const QString &t : texts(under))
            if (t.contains(needle))
                return true;
        return false;
    }
    bool toasted(const QString &needle)
    {
        for (const QString &t : toasts())
            if (t.contains(needle))
                return true;
        return false;
    }

    // Waits for a shown item and taps it. A tap the hook refused did nothing (the hook
    // withdraws a press something drawn over the item took), so it is tried again until
    // the item can be reached: a drawer still closing, a dialog still going.
    bool tap(const QString &name, int timeoutMs = Waits::patienceMs) { return tapWhen({name}, true, timeoutMs); }

    // Taps an item of a scrolling page once it is shown, wherever it lies: the hook scrolls it
    // into view first, as a finger would.
    bool press(const QString &name, int timeoutMs = Waits::patienceMs) { return tapWhen({name}, false, timeoutMs); }

    // Opens a drop-down list and takes one of its entries.
    bool choose(const QString &list, int index)
    {
        const QString entry = list + "Choice" + QString::number(index);
        return press(list) && waitUntil([&] { return shown(entry); }) && tap(entry)
            && waitUntil([&] { return !shown(entry); });
    }

    // A drawer entry, opened from the menu icon of the page shown (the dashboard has its own
    // header); done once the drawer has gone, so the next tap reaches the page. Neither icon
    // may be shown yet (a page still entering), so the first to show is the one tapped.
    bool openFromDrawer(const QString &entry, const QString &page)
    {
        const QString item = "drawerEntry:" + entry;
        return tapWhen({"balanceHeaderMenu", "headerMenuButton"}, true, Waits::patienceMs) && tap(item)
            && waitUntil([&] { return shown(page) && !shown(item); });
    }

    // Queues the picture the next pick answers with.
    bool queuePicture(const QString &path)
    {
        return call({{"cmd", "pictures"}, {"answers", Json::array({{{"path", path.toStdString()}}})}}).value("ok", false);
    }

    // What the app keeps in its keychain under this run's service name (read from the driver).
    std::optional<QString> keychainValue(const QString &key)
    {
        KeychainSecureStore store(keychainService);
        const SecureResult r = QCoro::waitFor(store.read(key));
        return r.ok() ? std::optional<QString>(r.value) : std::nullopt;
    }
    void clearKeychain(const QStringList &keys)
    {
        KeychainSecureStore store(keychainService);
        for (const QString &k : keys)
            QCoro::waitFor(store.remove(k));
    }

    // Every file the app may have written outside the keychain: its home, settings, data and
    // cache folders. Returns the paths of the files holding the needle.
    QStringList filesContaining(const QByteArray &needle) const
    {
        QStringList out;
        QDirIterator it(m_folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path == outputPath() || path.startsWith(m_folder + "/control"))
                continue;
            if (readFile(path).contains(needle))
                out.append(path);
        }
        return out;
    }

private:
    // Waits until one of the items can be tapped (the first of the list that can), then taps it.
    bool tapWhen(const QStringList &names, bool onScreen, int timeoutMs)
    {
        QString refusal;
        bool unanswered = false;
        const bool tapped = waitUntil([&] {
            for (const QString &name : names) {
                const Json item = find(name);
                if (!item.value("visible", false) || !item.value("enabled", false)
                    || (onScreen && !item.value("onScreen", false)))
                    continue;
                const Json reply = call({{"cmd", "click"}, {"name", name.toStdString()}});
                refusal = stringAt(reply, "error");
                // A tap the app never answered may still have landed: never a second one then.
                unanswered = refusal == "no answer" || refusal == "not connected";
                return reply.value("ok", false) || unanswered;
            }
            return false;
        }, timeoutMs) && !unanswered;
        if (!tapped) {
            qWarning().noquote() << "tap on" << names.join(" or ") << "not done:"
                                 << (refusal.isEmpty() ? "not shown" : refusal);
            // What the items and the window were like, for a failure seen only on a busy machine.
            if (m_socket && m_socket->state() == QLocalSocket::ConnectedState) {
                for (const QString &name : names)
                    qWarning().noquote() << "  item" << name << QString::fromStdString(find(name).dump());
                qWarning().noquote() << "  state:" << QString::fromStdString(state().dump());
            } else {
                qWarning().noquote() << "  the app's link is gone; running:" << isRunning()
                                     << "exit:" << (m_process ? m_process->exitStatus() : 0) << exitCode()
                                     << "\n  console:\n" << output().right(3000);
            }
        }
        return tapped;
    }

    static QStringList list(const Json &reply, const char *key)
    {
        QStringList out;
        const auto it = reply.find(key);
        if (it != reply.end() && it->is_array())
            for (const Json &v : *it)
                if (v.is_string())
                    out.append(QString::fromStdString(v.get<std::string>()));
        return out;
    }

    QString m_folder;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QLocalSocket> m_socket;
    qint64 m_calls = 0;
};

// What a suite shares: its folder, one Xvfb, one back office, and the apps it starts in turn.
class Run {
public:
    QTemporaryDir dir;
    Credentials credentials = Credentials::random();
    std::unique_ptr<XDisplay> display;
    std::unique_ptr<Office> office;

    // Empty when the display and the back office are up; otherwise what failed.
    QString start()
    {
        if (!dir.isValid())
            return "no run folder";
        // TOVIX_E2E_KEEP=1 keeps the run's folder (consoles, request log) for a look afterwards.
        dir.setAutoRemove(!qEnvironmentVariableIsSet("TOVIX_E2E_KEEP"));
        qInfo().noquote() << "run folder:" << dir.path();
        display = std::make_unique<XDisplay>(dir.path());
        if (!display->start())
            return "Xvfb did not start";
        office = std::make_unique<Office>(dir.path() + "/office", credentials);
        if (!office->start())
            return "the back office did not start";
        return {};
    }

    // The back office as a test expects to find it: running, no faults, not in maintenance.
    bool resetOffice()
    {
        if (!office->isRunning()) {
            qWarning().noquote() << "the back office had stopped:\n" << office->output().right(2000);
            if (!office->start())
                return false;
        }
        office->clearFaults();
        office->setMaintenance(false);
        return true;
    }

    // A fresh app with its own folder; a request gives up after requestLimitMs.
    std::unique_ptr<App> newApp(int requestLimitMs = 3000)
    {
        auto app = std::make_unique<App>(dir.path() + "/app" + QString::number(++m_apps), *office, credentials,
                                         display->name());
        app->env.insert("TOVIX_AUTOMATION_REQUEST_TIMEOUT_MS", QString::number(requestLimitMs));
        return app;
    }

    // Ends a test's app, telling what it showed when the test failed.
    static void endApp(std::unique_ptr<App> &app)
    {
        if (!app)
            return;
        if (QTest::currentTestFailed())
            qWarning().noquote() << "app console:\n" << app->output().right(3000)
                                 << "\ntoasts:" << app->toasts().join(" | ") << "\nshown:" << app->texts().join(" | ");
        app->stop();
        app.reset();
    }

    bool openPasswordForm(App &app) const
    {
        return waitUntil([&] { return app.route() == "/login"; }) && app.tap("switchModeLink")
            && waitUntil([&] { return app.shown("passwordForm"); });
    }

    bool typeCredentials(App &app) const
    {
        return app.type("usernameField", credentials.username) && app.type("passwordField", credentials.password);
    }

    // From a started app on the sign-in page to the home page, by password; done once the
    // page is drawn. The route changes at once, but the page enters with the page transition:
    // faded out until its first frames, none of it is shown yet.
    bool signIn(App &app) const
    {
        return openPasswordForm(app) && typeCredentials(app) && app.tap("loginButton")
            && waitUntil([&] { return app.route() == "/home" && app.shown("bottomBar"); });
    }

    // The home page's first page as the agent gets back to it: dialogs closed, the pages over
    // the shell and the shell's other pages left by the back key. A suite's step that starts
    // there runs alone or after any other.
    static bool backHome(App &app)
    {
        const auto atHome = [&] {
            return app.route() == "/home" && app.dialog().isEmpty() && app.shown("shellPage0")
                && app.shown("bottomBar") && !app.shown("providerTile:Mobitel");
        };
        for (int i = 0; i < 12; ++i) {
            if (waitUntil(atHome, 2000))
                return true;
            const QString route = app.route();
            if (route.isEmpty() || route == "/" || route == "/login" || !app.key("Escape"))
                return false;
        }
        return false;
    }

    // Signed in (by password when the app shows the sign-in page) and on the home page.
    bool signedInAtHome(App &app) const
    {
        if (!waitUntil([&] { const QString route = app.route(); return !route.isEmpty() && route != "/"; }))
            return false;
        if (app.route() == "/login" && !signIn(app))
            return false;
        return backHome(app);
    }

    // A suite's first step: the run up, and a fresh app signed in by password.
    QString startSignedIn(std::unique_ptr<App> &app)
    {
        const QString failure = start();
        if (!failure.isEmpty())
            return failure;
        app = newApp();
        if (!app->start())
            return "the app did not start:\n" + QString::fromUtf8(app->output());
        return signIn(*app) ? QString() : "the sample agent could not sign in; toasts: " + app->toasts().join(" | ");
    }

    // A picture of the app's window as <name>.png in TOVIX_SCREENSHOT_DIR, when that is set.
    static bool picture(App &app, const QString &name)
    {
        const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR");
        return dir.isEmpty() || app.grab(QDir(dir).absoluteFilePath(name + ".png"));
    }

    // No toast and no shown text carries the client credentials or the password.
    void checkNoCredentialsShown(App &app) const
    {
        for (const QString &t : app.toasts() + app.texts()) {
            QVERIFY2(!t.contains("server_key=") && !t.contains("app_id="), qPrintable(t));
            QVERIFY2(!t.contains(credentials.serverKey) && !t.contains(credentials.password), "a secret is shown");
        }
    }

private:
    int m_apps = 0;
};

} // namespace E2e
