/*
 * Tests a storage service that keeps app settings and secrets in a preferences file and a secure
 * store. The tests cover each key's default, round trip, mirroring between the two stores,
 * fallback when either store fails, logout, file modes and session-bus detection. A table of
 * stored keys pairs each key with its keeping rule, a sample value, and write and read lambdas
 * that turn every result into text, so data-driven slots run the same checks over the table. A
 * sandbox provides either the real keychain or an in-memory secure store whose reads, writes and
 * removes can be made to fail and whose call log can be inspected. Persistence across processes
 * and an unreachable keychain are tested by starting this same binary again with --storage-child.
 */
#include "services/keychain_secure_store.h"
#include "services/storage_service.h"
#include "services/session_bus.h"
#include "services/storage_token_source.h"
#include "utils/private_files.h"
#include "utils/toast_hub.h"
#include "support/memory_secure_store.h"
#include "support/storage_sandbox.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace std::chrono_literals;

namespace {

// Marker for an absent value. It is kept apart from the empty string, which is a real stored
// value: printer_ip_address reads "" by default.
const QString kNothing = QStringLiteral("<nothing>");

// Each show overload turns a read result into one QString form, so table rows compare reads as
// plain text and an absent optional becomes kNothing.
QString show(const std::optional<QString> &v) { return v ? *v : kNothing; }
// Lowercase "true"/"false" matches the text that the flag writers test with v == "true", so a
// flag's sample text writes and reads back unchanged.
QString show(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString show(int v) { return QString::number(v); }
QString show(const std::optional<qint64> &v) { return v ? QString::number(*v) : kNothing; }
// Round-trip checks compare this text with the sample exactly, so each cache sample in the table
// must already be written the way dump() prints it.
QString show(const std::optional<Json> &v) { return v ? QString::fromStdString(v->dump()) : kNothing; }

// How a key is kept.
enum class Rule {
    // Rows with this rule are dropped from the mirror and fallback rows (addKeyRows(false)) and
    // from copyIntoPreferencesFails, because no preferences copy exists to compare.
    SecureOnly,    // the secure store holds the only copy
    MirrorOnHit,   // preferences first; a preferences hit is mirrored into the secure store
    NoMirrorOnHit, // preferences first; a preferences hit is not mirrored
};

// One stored key: how to write a value given as text, how to read it back as text.
struct StoredKey {
    // The same name is used as the preferences key and as the secure-store key; a "cache_" prefix
    // makes primary() look at a cache file instead.
    QString key;
    Rule rule;
    QString fallback;  // what a read gives with nothing stored (kNothing for nothing)
    QString sample;    // a value other than the default, as its stored text
    QString brokenRead; // what a read gives when the secure read or the copy fails
    // Null only for last_active_time. Slots that write check this and skip such rows (addKeyRows's
    // second argument, secureWriteFails_data, clearAllKeepsOnlyTheListed).
    std::function<QCoro::Task<StorageStatus>(const StorageService &, QString)> write;
    // Takes the service by value, so each coroutine frame holds its own StorageService while it is
    // suspended, whatever box.storage() returns.
    std::function<QCoro::Task<QString>(StorageService)> read;
};

// Built once, on the first call, as a function-local static. Its order sets the order of test rows
// and the order in which clearAllKeepsOnlyTheListed writes the samples.
const QList<StoredKey> &storedKeys()
{
    static const QList<StoredKey> keys = {
        {"auth_token", Rule::SecureOnly, kNothing, "tok-123", kNothing,
         [](const StorageService &storage, QString v) { return storage.saveToken(v); },
         [](StorageService storage) -> QCoro::Task<QString> { co_return show(co_await storage.getToken()); }},
        {"profile_cache", Rule::SecureOnly, kNothing, R"({"name":"Nimal","api_key":"k"})", kNothing,
         [](const StorageService &storage, QString v) { return storage.saveCachedProfile(v); },
         [](StorageService storage) -> QCoro::Task<QString> { co_return show(co_await storage.getCachedProfile()); }},
        {"saved_username", Rule::SecureOnly, kNothing, "agent7", kNothing,
         [](const StorageService &storage, QString v) { return storage.saveCredentials(v, "pw"); },
         [](StorageService storage) -> QCoro::Task<QString> {
             // Both credential rows go through getSavedCredentials and keep one field. Writing one
             // row also writes a fixed partner value ("pw" or "agent") into the other field.
             co_return show((co_await storage.getSavedCredentials()).username);
         }},
        {"saved_password", Rule::SecureOnly, kNothing, "s3cret pass", kNothing,
         [](const StorageService &storage, QString v) { return storage.saveCredentials("agent", v); },
         [](StorageService storage) -> QCoro::Task<QString> {
             // Because the two credential rows share one save call, a later write of one row
             // overwrites the other row's earlier sample.
             co_return show((co_await storage.getSavedCredentials()).password);
         }},
        {"last_active_time", Rule::MirrorOnHit, kNothing, "1700000000123", kNothing,
         nullptr, // written only as "now"; see lastActiveTracksNow
         [](StorageService storage) -> QCoro::Task<QString> { co_return show(co_await storage.getLastActive()); }},
        {"remember_me", Rule::MirrorOnHit, "true", "false", "true",
         [](const StorageService &storage, QString v) { return storage.setRememberMe(v == "true"); },
         [](StorageService storage) -> QCoro::Task<QString> { co_return show(co_await storage.shouldRememberMe()); }},
        {"app_theme_mode", Rule::MirrorOnHit, kNothing, "dark", kNothing,
         [](const StorageService &storage, QString v) { return storage.saveThemeMode(v); },
         [](StorageService storage) -> QCoro::Task<QString> { co_return show(co_await storage.getThemeMode()); }},
        {"biometric_enabled", Rule::NoMirrorOnHit, "false", "true", "false",
         [](const StorageService &storage, QString v) { return storage.setBiometricEnabled(v == "true"); },
         [](StorageService storage) -> QCoro::Task<QString> { co_return show(co_await storage.isBiometricEnabled()); }},
        {"otp_detection_enabled", Rule::NoMirrorOnHit, "true", "false", "true",
         [](const StorageService &storage, QString v) { return storage.setOtpDetectionEnabled(v == "true"); },
         [](StorageService storage) -> QCoro::Task<QString> {
             // Reads go through the service's own getter, so the fallback text in the table is
             // whatever that getter returns when nothing is stored.
             co_return show(co_await storage.isOtpDetectionEnabled());
         }},
        {"pull_to_refresh_enabled", Rule::NoMirrorOnHit, "false", "true", "false",
         [](const StorageService &storage, QString v) { return storage.setPullToRefreshEnabled(v == "true"); },
         [](StorageService storage) -> QCoro::Task<QString> {
             // Same pattern as the other flags: the bool result is shown as "true" or "false".
             co_return show(co_await storage.isPullToRefreshEnabled());
         }},
        {"last_seen_build_number", Rule::NoMirrorOnHit, "0", "5419", "0",
         [](const StorageService &storage, QString v) { return storage.setLastSeenBuildNumber(v.toInt()); },
         [](StorageService storage) -> QCoro::Task<QString> {
             // The build number is compared as text, so a sample of "5419" round-trips through
             // toInt() and QString::number back to the same string.
             co_return show(co_await storage.getLastSeenBuildNumber());
         }},
        {"printer_connection_type", Rule::NoMirrorOnHit, "spooler", "bluetooth", "spooler",
         [](const StorageService &storage, QString v) { return storage.setPrinterConnectionType(v); },
         [](StorageService storage) -> QCoro::Task<QString> { co_return co_await storage.getPrinterConnectionType(); }},
        {"printer_paper_size", Rule::NoMirrorOnHit, "58mm", "80mm", "58mm",
         [](const StorageService &storage, QString v) { return storage.setPrinterPaperSize(v); },
         [](StorageService storage) -> QCoro::Task<QString> { co_return co_await storage.getPrinterPaperSize(); }},
        {"printer_width_bytes", Rule::NoMirrorOnHit, "48", "64", "48",
         [](const StorageService &storage, QString v) { return storage.setPrinterWidthBytes(v.toInt()); },
         [](StorageService storage) -> QCoro::Task<QString> {
             // Reads with "58mm" paper, so the unset value 48 in the table is the 58mm width seen
             // in widthBytesFollowPaperOnlyWhenUnset.
             co_return show(co_await storage.getPrinterWidthBytes("58mm"));
         }},
        {"printer_ip_address", Rule::NoMirrorOnHit, "", "192.168.1.50", "",
         [](const StorageService &storage, QString v) { return storage.setPrinterIp(v); },
         [](StorageService storage) -> QCoro::Task<QString> { co_return co_await storage.getPrinterIp(); }},
        {"printer_port", Rule::NoMirrorOnHit, "9100", "9101", "9100",
         [](const StorageService &storage, QString v) { return storage.setPrinterPort(v.toInt()); },
         [](StorageService storage) -> QCoro::Task<QString> { co_return show(co_await storage.getPrinterPort()); }},
        {"cache_rechargeHistory", Rule::NoMirrorOnHit, kNothing, R"([{"id":1,"amount":500.0}])", kNothing,
         [](const StorageService &storage, QString v) {
             // The list sample goes through cacheData and the object sample through cacheMapData.
             // The key is "cache_" plus the name, which primary() strips to find the file.
             return storage.cacheData("rechargeHistory", Json::parse(v.toStdString()));
         },
         [](StorageService storage) -> QCoro::Task<QString> {
             // The result is an optional Json shown through dump(), so a stored list comes back as
             // compact JSON text.
             co_return show(co_await storage.getCachedData("rechargeHistory"));
         }},
        {"cache_targetInfo", Rule::NoMirrorOnHit, kNothing, R"({"target":1000,"achieved":250.5})", kNothing,
         [](const StorageService &storage, QString v) {
             // The map variant takes the parsed object; Json::parse is given the sample text, so
             // the sample must be valid JSON.
             return storage.cacheMapData("targetInfo", Json::parse(v.toStdString()));
         },
         [](StorageService storage) -> QCoro::Task<QString> {
             // Compared as text against the sample, like the list cache above.
             co_return show(co_await storage.getCachedMapData("targetInfo"));
         }},
    };
    // Callers hold references into this static list, which stays alive until the program exits.
    return keys;
}

// Returns the permission bits, including setuid, setgid and sticky (07777), or -1 if the path
// cannot be stat'ed. For example, a 0600 file gives 384, which compares equal to the octal literal
// 0600.
int modeOf(const QString &path)
{
    struct stat info {};
    // lstat reports a symbolic link's own mode instead of its target's. encodeName converts the
    // path to the local file-name encoding.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// A file as the umask leaves it.
bool writeOpen(const QString &path)
{
    // Writes one byte so the file exists and is not empty. The Qt permission flags 0x6644 give
    // owner read and write plus group and other read, which is mode 0644.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1
        && file.setPermissions(QFileDevice::Permissions(0x6644));
}

// Sets an environment variable (empty: unsets it) for one test.
class EnvGuard {
public:
    // Records whether the variable existed and its old bytes before changing it, so the destructor
    // can restore the exact earlier state. An empty value unsets the variable instead of setting
    // it to empty.
    EnvGuard(const char *name, const QString &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvGuard()
    {
        // m_had tells a variable that was unset apart from one that was set to an empty value;
        // only the first is unset again.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Stored as a raw pointer, so the name must outlive the guard. Every caller here passes a
    // string literal.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Linear search over the table by key. An unknown key aborts the test run with qFatal, which does
// not return.
const StoredKey &stored(const QString &key)
{
    for (const StoredKey &s : storedKeys()) {
        if (s.key == key)
            return s;
    }
    qFatal("no stored key %s", qPrintable(key));
}

// The primary copy of a key: the cache file of a "cache_" key, else the preferences value.
std::optional<QString> primary(const StorageSandbox &box, const QString &key)
{
    // "cache_" is six characters long, so "cache_targetInfo" maps to the cache file named
    // "targetInfo".
    if (key.startsWith("cache_"))
        return box.cacheFile(key.mid(6));
    return box.pref(key);
}

// Mirror of primary(): it writes where primary() reads, so a test can plant a value in the primary
// copy alone.
void setPrimary(StorageSandbox &box, const QString &key, const QString &value)
{
    if (key.startsWith("cache_"))
        box.setCacheFile(key.mid(6), value);
    else
        box.setPref(key, value);
}

// Adds one "key" column and one row per table entry, each named after its key. Of the 18 keys,
// addKeyRows(false) gives 14 rows (the four SecureOnly keys dropped) and addKeyRows(false, false)
// gives 13 (last_active_time dropped as well).
void addKeyRows(bool withSecureOnly = true, bool withLastActive = true)
{
    QTest::addColumn<QString>("key");
    for (const StoredKey &s : storedKeys()) {
        if (!withSecureOnly && s.rule == Rule::SecureOnly)
            continue;
        if (!withLastActive && !s.write)
            continue;
        QTest::newRow(qPrintable(s.key)) << s.key;
    }
}

// Collects the console lines written while it lives.
class ConsoleLines {
public:
    // Empties the shared list, then installs a handler that appends every message text whatever
    // its type. It returns the previous handler so the destructor can put it back.
    ConsoleLines()
    {
        // Clearing here means lines() only holds what was logged during this object's life, for
        // example during one read in secureReadFails.
        lines().clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { lines() << text; });
    }
    ~ConsoleLines() { qInstallMessageHandler(m_previous); }
    // A static list is needed because the handler is a lambda without captures, converted to a
    // plain QtMessageHandler function pointer, so it cannot reach this object.
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }

private:
    // Restored in the destructor, so messages from later tests go back to the usual output.
    QtMessageHandler m_previous;
};

// A preferences format whose writes can be made to fail, for the one case where the values
// must still be readable while nothing can be written.
bool &failPrefsWrites()
{
    // Global switch read by failingFormat's writer. clearAllStillSignsOutWhenPreferencesFail turns
    // it on around one call and resets it right after.
    static bool fail = false;
    return fail;
}

// Registers a QSettings format once (in a static) that stores the whole map with QDataStream. Its
// writer returns false while failPrefsWrites() is set, so the file can still be read while a write
// fails.
QSettings::Format failingFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(
        "prefsbin",
        [](QIODevice &device, QSettings::SettingsMap &map) {
            // The reader always reports success, so values written earlier stay readable whatever
            // the switch says.
            QDataStream in(&device);
            in >> map;
            return true;
        },
        [](QIODevice &device, const QSettings::SettingsMap &map) {
            // Returning false here makes the settings write fail without touching the existing
            // file contents.
            if (failPrefsWrites())
                return false;
            QDataStream out(&device);
            out << map;
            return true;
        });
    return format;
}

// ---- the second process: the same binary started with --storage-child

QJsonObject runChildMode(const StorageService &storage, const QString &mode)
{
    // Gathers one JSON string per step. Error fields hold the raw error text, which is empty on
    // success, and read fields hold show() text. Each call is awaited in turn with waitFor, so the
    // steps run strictly in order.
    QJsonObject out;
    // Every value is stored as a JSON string, so the parent compares with toString() in every
    // case.
    const auto put = [&out](const char *name, const QString &value) { out[name] = value; };
    if (mode == "write") {
        // An empty error here tells secureStoreSurvivesRestart that the token reached the keychain
        // before the next process reads it.
        put("saveToken", QCoro::waitFor(storage.saveToken("tok-restart")).error);
        // These writes set the values that the "read" mode checks after the preferences file has
        // been deleted.
        QCoro::waitFor(storage.saveCachedProfile(R"({"username":"agent7"})"));
        QCoro::waitFor(storage.saveCredentials("agent7", "pw-restart"));
        QCoro::waitFor(storage.setBiometricEnabled(true));
        QCoro::waitFor(storage.saveThemeMode("dark"));
        QCoro::waitFor(storage.setPrinterPort(9200));
        // A map cache under a name outside the key table, to check that cache files also come back
        // from the keychain.
        QCoro::waitFor(storage.cacheMapData("uiSettings", Json{{"ticker", "hello"}}));
    } else if (mode == "read") {
        // Each read is recorded through show(), so absent values come out as kNothing in the
        // parent.
        put("token", show(QCoro::waitFor(storage.getToken())));
        put("profile", show(QCoro::waitFor(storage.getCachedProfile())));
        // Read once, with both fields recorded from the same call.
        const SavedCredentials c = QCoro::waitFor(storage.getSavedCredentials());
        put("username", show(c.username));
        put("password", show(c.password));
        put("biometric", show(QCoro::waitFor(storage.isBiometricEnabled())));
        put("theme", show(QCoro::waitFor(storage.getThemeMode())));
        put("port", show(QCoro::waitFor(storage.getPrinterPort())));
        put("uiSettings", show(QCoro::waitFor(storage.getCachedMapData("uiSettings"))));
    } else if (mode == "unavailable") {
        // Every secure operation fails here, quickly or by the time limit.
        put("saveToken", QCoro::waitFor(storage.saveToken("tok-nowhere")).error);
        put("saveProfile", QCoro::waitFor(storage.saveCachedProfile("profile-nowhere")).error);
        // The result is not recorded; the parent only checks that the "nowhere" password never
        // reaches a file on disk.
        QCoro::waitFor(storage.saveCredentials("agent7", "pw-nowhere"));
        // The theme and the biometric flag are expected to succeed, because their preferences copy
        // is enough.
        put("saveTheme", QCoro::waitFor(storage.saveThemeMode("dark")).error);
        put("setBiometric", QCoro::waitFor(storage.setBiometricEnabled(true)).error);
        put("token", show(QCoro::waitFor(storage.getToken())));
        put("loggedIn", show(QCoro::waitFor(storage.isLoggedIn())));
        put("theme", show(QCoro::waitFor(storage.getThemeMode())));
        put("biometric", show(QCoro::waitFor(storage.isBiometricEnabled())));
        // clearAll's error is recorded. The parent expects it to be empty even though every secure
        // step fails.
        put("clearAll", QCoro::waitFor(storage.clearAll()).error);
        put("themeAfterClear", show(QCoro::waitFor(storage.getThemeMode())));
        // Reads the secure store directly to capture its raw error text. With a bus that never
        // answers, the parent expects the not-responding message here.
        put("secureError", QCoro::waitFor(storage.secureStore()->read("auth_token")).error);
    }
    return out;
}

// Arguments come in the order runChild passes them: mode, preferences file, keychain service name,
// time limit in ms. Too few arguments returns 2, which runChild treats as not finished because the
// exit code is not 0.
int childMain(int argc, char **argv)
{
    // --storage-child <mode> <preferences file> <keychain service> <time limit ms>
    if (argc < 6)
        return 2;
    // The preferences file and keychain service are the parent sandbox's own, so child and parent
    // see the same stored data.
    const StorageService storage(std::make_shared<PreferencesStore>(
        QString::fromLocal8Bit(argv[3]),
        std::make_shared<KeychainSecureStore>(QString::fromLocal8Bit(argv[4]),
                                              std::chrono::milliseconds(atoi(argv[5])))));
    const QJsonObject out = runChildMode(storage, QString::fromLocal8Bit(argv[2]));
    // The result goes out on stdout as one compact JSON object. stderr carries the console
    // messages, which the parent shows on failure.
    fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    // Flushed before returning so that the parent's readAllStandardOutput gets the whole object.
    fflush(stdout);
    fflush(stderr);
    return 0;
}

// finished is true only for a normal exit with code 0 within the wait limit.
struct ChildRun {
    QJsonObject out;
    QString console;
    bool finished = false;
};

// Starts this same executable. The argument order must match the argv indices that childMain
// reads.
ChildRun runChild(const QString &mode, const StorageSandbox &box,
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                  int timeLimitMs = 5000)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--storage-child", mode, box.preferencesFile(), box.keychainService(),
                 QString::number(timeLimitMs)});
    ChildRun run;
    // Waits up to 30 seconds. A crash, a non-zero exit or a timeout leaves finished false.
    run.finished = child.waitForFinished(30000) && child.exitStatus() == QProcess::NormalExit
                   && child.exitCode() == 0;
    // Kills a child that is still running so it does not outlive the test.
    if (!run.finished)
        child.kill();
    // Parsed even after a failure. Output that is not valid JSON gives an empty object, so the
    // value checks then fail on empty strings.
    run.out = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    run.console = QString::fromLocal8Bit(child.readAllStandardError());
    return run;
}

} // namespace

class TestStorageService : public QObject {
    Q_OBJECT
private slots:
    // ---- every key: default, round trip, mirror and fallback (on the real keychain)

    void freshInstallGivesDefaults_data() { addKeyRows(); }
    // For every key on an empty sandbox: the read gives the table's fallback and leaves both
    // stores untouched.
    void freshInstallGivesDefaults()
    {
        QFETCH(QString, key);
        StorageSandbox box;
        // For example, printer_port reads "9100" and auth_token reads kNothing.
        QCOMPARE(QCoro::waitFor(stored(key).read(box.storage())), stored(key).fallback);
        // A read of an absent value writes nothing anywhere.
        QCOMPARE(primary(box, key), std::nullopt);
        QCOMPARE(box.securedValue(key), std::nullopt);
    }

    void roundTrip_data() { addKeyRows(true, false); }
    // Writes the sample, reads it back and checks that the secure store holds the same text.
    // SecureOnly keys must leave no trace in the preferences, even in the raw file bytes; the
    // other keys must also have their primary copy.
    void roundTrip()
    {
        QFETCH(QString, key);
        const StoredKey &s = stored(key);
        StorageSandbox box;
        // QVERIFY2 shows the service's error text if the write fails.
        const StorageStatus status = QCoro::waitFor(s.write(box.storage(), s.sample));
        QVERIFY2(status.ok(), qPrintable(status.error));
        QCOMPARE(QCoro::waitFor(s.read(box.storage())), s.sample);
        QCOMPARE(box.securedValue(key), s.sample);
        if (s.rule == Rule::SecureOnly) {
            QCOMPARE(box.pref(key), std::nullopt);
            // Checks the raw file too, so a secret stored under some other preferences name would
            // also be caught.
            QVERIFY(!box.prefsFileBytes().contains(s.sample.toUtf8()));
        } else {
            QCOMPARE(primary(box, key), s.sample);
        }
    }

    void secureCopyComesBack_data() { addKeyRows(false); }
    // For keys with a preferences copy: a value found only in the secure store is returned and
    // written back to the primary copy, a cache file in the case of "cache_" keys.
    void secureCopyComesBack()
    {
        // The preferences have lost the value; the mirror still has it.
        QFETCH(QString, key);
        const StoredKey &s = stored(key);
        StorageSandbox box;
        box.setSecured(key, s.sample);
        QCOMPARE(QCoro::waitFor(s.read(box.storage())), s.sample);
        QCOMPARE(primary(box, key), s.sample);
    }

    void preferencesHitMirrors_data() { addKeyRows(false); }
    // A value found only in the primary copy is returned. MirrorOnHit keys then copy it into the
    // secure store and NoMirrorOnHit keys leave the secure store empty.
    void preferencesHitMirrors()
    {
        QFETCH(QString, key);
        const StoredKey &s = stored(key);
        StorageSandbox box;
        setPrimary(box, key, s.sample);
        QCOMPARE(QCoro::waitFor(s.read(box.storage())), s.sample);
        // For example, remember_me expects a secure "false" afterwards, while biometric_enabled
        // expects std::nullopt.
        const auto mirrored = s.rule == Rule::MirrorOnHit ? std::optional(s.sample) : std::nullopt;
        QCOMPARE(box.securedValue(key), mirrored);
    }

    // A preferences hit does not overwrite a mirror that already exists: the read returns the
    // preferences "dark" and the secure "light" stays.
    void preferencesHitKeepsExistingMirror()
    {
        StorageSandbox box;
        box.setPref("app_theme_mode", "dark");
        box.setSecured("app_theme_mode", "light");
        QCOMPARE(show(QCoro::waitFor(box.storage().getThemeMode())), QString("dark"));
        QCOMPARE(box.securedValue("app_theme_mode"), QString("light"));
    }

    // Secure texts that do not parse well. A flag reads true only from the exact text "true", so
    // "TRUE", "1" and "yes" read as false and "false" is copied into the preferences. Numbers that
    // do not parse give the default and write nothing; "-5" is accepted for the port and copied as
    // it is.
    void oddSecureText_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("secured");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("prefAfter");
        QTest::newRow("flag TRUE") << "biometric_enabled" << "TRUE" << "false" << "false";
        QTest::newRow("flag 1") << "otp_detection_enabled" << "1" << "false" << "false";
        QTest::newRow("remember yes") << "remember_me" << "yes" << "false" << "false";
        QTest::newRow("port text") << "printer_port" << "abc" << "9100" << kNothing;
        QTest::newRow("build 12x") << "last_seen_build_number" << "12x" << "0" << kNothing;
        // An empty width is treated like text that does not parse: the 58mm default of 48 and no
        // preferences write.
        QTest::newRow("width empty") << "printer_width_bytes" << "" << "48" << kNothing;
        QTest::newRow("width 3.5") << "printer_width_bytes" << "3.5" << "48" << kNothing;
        // A last-active time that does not parse reads as absent and is not copied.
        QTest::newRow("last active") << "last_active_time" << "soon" << kNothing << kNothing;
        QTest::newRow("port -5") << "printer_port" << "-5" << "-5" << "-5";
    }
    void oddSecureText()
    {
        QFETCH(QString, key);
        QFETCH(QString, secured);
        QFETCH(QString, expected);
        QFETCH(QString, prefAfter);
        StorageSandbox box;
        box.setSecured(key, secured);
        QCOMPARE(QCoro::waitFor(stored(key).read(box.storage())), expected);
        QCOMPARE(show(box.pref(key)), prefAfter);
    }

    // A preferences value of the wrong type counts as absent: the port falls back to the secure
    // "9300" and rewrites the preferences with it, and biometric, with no mirror, reads false.
    void oddPreferenceFallsBackToMirror()
    {
        // A preferences value of the wrong kind counts as absent.
        StorageSandbox box;
        box.setPref("printer_port", "not a port");
        box.setPref("biometric_enabled", "maybe");
        box.setSecured("printer_port", "9300");
        QCOMPARE(QCoro::waitFor(box.storage().getPrinterPort()), 9300);
        QCOMPARE(box.pref("printer_port"), QString("9300"));
        QCOMPARE(QCoro::waitFor(box.storage().isBiometricEnabled()), false);
    }

    // The stored width wins whenever one is set. Unset, "80mm" gives 72 and any other paper gives
    // 48, including "80MM" (the match is case sensitive) and "".
    void widthBytesFollowPaperOnlyWhenUnset_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("expected");
        QTest::newRow("none 58mm") << QString() << "58mm" << 48;
        QTest::newRow("none 80mm") << QString() << "80mm" << 72;
        QTest::newRow("none 80MM") << QString() << "80MM" << 48;
        QTest::newRow("none empty") << QString() << "" << 48;
        QTest::newRow("64 58mm") << "64" << "58mm" << 64;
        QTest::newRow("64 80mm") << "64" << "80mm" << 64;
    }
    void widthBytesFollowPaperOnlyWhenUnset()
    {
        QFETCH(QString, stored);
        QFETCH(QString, paper);
        QFETCH(int, expected);
        StorageSandbox box;
        // Rows with nothing stored use a null QString(), which isNull() tells apart from the ""
        // paper text of another row.
        if (!stored.isNull())
            QVERIFY(QCoro::waitFor(box.storage().setPrinterWidthBytes(stored.toInt())).ok());
        QCOMPARE(QCoro::waitFor(box.storage().getPrinterWidthBytes(paper)), expected);
    }

    // The stored time must fall between two clock readings taken just before and just after the
    // update. Both stores then hold it as decimal milliseconds since the epoch.
    void lastActiveTracksNow()
    {
        StorageSandbox box;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(QCoro::waitFor(box.storage().updateLastActive()).ok());
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        const auto stored = QCoro::waitFor(box.storage().getLastActive());
        QVERIFY(stored && *stored >= before && *stored <= after);
        QCOMPARE(box.securedValue("last_active_time"), QString::number(*stored));
        QCOMPARE(box.pref("last_active_time"), QString::number(*stored));
    }

    // Saving a token also updates the last-active time, even for an empty token, but only a
    // non-empty token counts as signed in.
    void tokenSetsLastActiveAndSignIn_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("token") << "abc.def" << true;
        QTest::newRow("empty token") << "" << false;
    }
    void tokenSetsLastActiveAndSignIn()
    {
        QFETCH(QString, token);
        QFETCH(bool, loggedIn);
        StorageSandbox box;
        // Checked before the save, so the later true comes from saveToken itself.
        QCOMPARE(QCoro::waitFor(box.storage().isLoggedIn()), false);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(QCoro::waitFor(box.storage().saveToken(token)).ok());
        QCOMPARE(QCoro::waitFor(box.storage().isLoggedIn()), loggedIn);
        QCOMPARE(show(QCoro::waitFor(box.storage().getToken())), token);
        const auto active = QCoro::waitFor(box.storage().getLastActive());
        QVERIFY(active && *active >= before);
    }

    // The token source keeps no cached copy: a change made directly in the secure store shows on
    // the next read, and after clearAll it reads no token.
    void tokenSourceReadsEveryTime()
    {
        StorageSandbox box;
        ToastHub hub;
        StorageTokenSource source(box.storage(), &hub);
        QCOMPARE(QCoro::waitFor(source.readToken()).token, std::nullopt);
        QVERIFY(QCoro::waitFor(box.storage().saveToken("first")).ok());
        QCOMPARE(QCoro::waitFor(source.readToken()).token, QString("first"));
        box.setSecured("auth_token", "second");
        QCOMPARE(QCoro::waitFor(source.readToken()).token, QString("second"));
        QVERIFY(QCoro::waitFor(box.storage().clearAll()).ok());
        QCOMPARE(QCoro::waitFor(source.readToken()).token, std::nullopt);
    }

    // The keyring stops answering: before sign-in requests still go out without a token;
    // signed in, every read fails with one text and the agent is told once per loss.
    void tokenSourceWhenTheStoreStopsAnswering()
    {
        // The in-memory store lets the test make reads fail and remove values directly.
        StorageSandbox box(StorageSandbox::Secure::Memory);
        bool signedIn = false;
        ToastHub hub;
        // The predicate captures signedIn by reference, so flipping the local variable changes how
        // the source treats a missing token.
        StorageTokenSource source(box.storage(), &hub, [&signedIn] { return signedIn; });
        QStringList told;
        // Every toast message is collected, to count how many times the agent was told.
        auto c = connect(&hub, &ToastHub::toastRequested, this, [&told](const Toast &t) { told << t.message; });
        box.setSecured("auth_token", "tok-1");
        // failReads names the keys whose reads fail; "*" is used below to fail reads of every key.
        box.memory()->failReads = {"auth_token"};

        // Signed out, a failed read counts as no token and is not a failure, and no toast is
        // shown.
        TokenRead read = QCoro::waitFor(source.readToken());
        QVERIFY(!read.failed());
        QCOMPARE(read.token, std::nullopt);
        QVERIFY(told.isEmpty());

        signedIn = true;
        // Three failing reads give the lost text each time but only one toast, checked on the line
        // after the loop.
        for (int i = 0; i < 3; ++i) {
            read = QCoro::waitFor(source.readToken());
            QCOMPARE(read.failure, StorageTokenSource::lostText());
            QCOMPARE(read.token, std::nullopt);
        }
        QCOMPARE(told, QStringList{StorageTokenSource::lostText()});

        // Back again, then lost again: a second loss is told again.
        box.memory()->failReads.clear();
        // A successful read ends the loss, so the next loss toasts again and the count reaches
        // two.
        QCOMPARE(QCoro::waitFor(source.readToken()).token, QString("tok-1"));
        box.memory()->failReads = {"*"};
        QVERIFY(QCoro::waitFor(source.readToken()).failed());
        QVERIFY(QCoro::waitFor(source.readToken()).failed());
        QCOMPARE(told.size(), 2);

        // A store that answers again, but without the token (a keyring daemon started anew):
        // signed in, that is a loss too; signed out, it is no token.
        box.memory()->failReads.clear();
        QCOMPARE(QCoro::waitFor(source.readToken()).token, QString("tok-1"));
        // Removing the token while signed in counts as a third loss. The second read that follows
        // does not add another toast.
        box.memory()->values.remove("auth_token");
        read = QCoro::waitFor(source.readToken());
        QCOMPARE(read.failure, StorageTokenSource::lostText());
        QVERIFY(QCoro::waitFor(source.readToken()).failed());
        QCOMPARE(told.size(), 3);
        // Signed out, the same missing token is just no token.
        signedIn = false;
        read = QCoro::waitFor(source.readToken());
        QVERIFY(!read.failed());
        QCOMPARE(read.token, std::nullopt);
        disconnect(c);
        QCOMPARE(told.size(), 3);
    }

    // ---- failures of the stores (in-memory secure store, preferences that cannot be written)

    void secureReadFails_data() { addKeyRows(); }
    // With every secure read failing, each key reads as its brokenRead: the default for settings,
    // kNothing for secrets and caches. Only the theme key is expected to log an error line, and
    // nothing is written to the primary copy.
    void secureReadFails()
    {
        QFETCH(QString, key);
        const StoredKey &s = stored(key);
        StorageSandbox box(StorageSandbox::Secure::Memory);
        box.memory()->values.insert(key, s.sample);
        box.memory()->failReads << "*";
        // Installed just before the read, so only messages logged by that read are compared.
        ConsoleLines console;
        QCOMPARE(QCoro::waitFor(s.read(box.storage())), s.brokenRead);
        const QStringList expected = key == "app_theme_mode"
            ? QStringList{"Secure storage read error for app_theme_mode: read refused"}
            : QStringList{};
        QCOMPARE(console.lines(), expected);
        QCOMPARE(primary(box, key), std::nullopt);
    }

    // The secure store holds the sample and the preferences cannot be written. A setting then
    // reads its default, while the theme and the cache keys still return the sample.
    void copyIntoPreferencesFails_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Settings fall back to their defaults; the theme and the cache keep the value.
        for (const StoredKey &s : storedKeys()) {
            if (s.rule == Rule::SecureOnly)
                continue;
            const bool keeps = s.key == "app_theme_mode" || s.key.startsWith("cache_");
            // For example, printer_port expects "9100", app_theme_mode expects "dark" and
            // last_active_time expects kNothing.
            QTest::newRow(qPrintable(s.key)) << s.key << (keeps ? s.sample : s.brokenRead);
        }
    }
    void copyIntoPreferencesFails()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        StorageSandbox box(StorageSandbox::Secure::Memory);
        box.memory()->values.insert(key, stored(key).sample);
        box.breakPreferences(true);
        ConsoleLines console;
        QCOMPARE(QCoro::waitFor(stored(key).read(box.storage())), expected);
        // The failed copy is expected to log nothing.
        QCOMPARE(console.lines(), QStringList());
    }

    void preferencesWriteFails_data() { addKeyRows(false, false); }
    // For the 13 keys with a preferences copy and a writer: a write to broken preferences reports
    // an error and leaves the secure store empty, which shows that the preferences write comes
    // first.
    void preferencesWriteFails()
    {
        QFETCH(QString, key);
        const StoredKey &s = stored(key);
        StorageSandbox box(StorageSandbox::Secure::Memory);
        box.breakPreferences(true);
        const StorageStatus status = QCoro::waitFor(s.write(box.storage(), s.sample));
        QVERIFY(!status.ok());
        QVERIFY(!status.error.isEmpty());
        // The failure stops the write before the mirror.
        QVERIFY(box.memory()->values.isEmpty());
    }

    // One row per key with a writer. Only SecureOnly keys report the failure, because other keys
    // still have their preferences copy; only the theme is expected to log the write error.
    void secureWriteFails_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QStringList>("console");
        for (const StoredKey &s : storedKeys()) {
            if (!s.write)
                continue;
            // For example, auth_token expects ok() false, while printer_port expects ok() true.
            const bool reported = s.rule == Rule::SecureOnly;
            const QStringList console = s.key == "app_theme_mode"
                ? QStringList{"Secure storage write error for app_theme_mode: write refused"}
                : QStringList{};
            QTest::newRow(qPrintable(s.key)) << s.key << reported << console;
        }
    }
    void secureWriteFails()
    {
        QFETCH(QString, key);
        QFETCH(bool, reported);
        QFETCH(QStringList, console);
        const StoredKey &s = stored(key);
        StorageSandbox box(StorageSandbox::Secure::Memory);
        // "*" makes every secure write fail.
        box.memory()->failWrites << "*";
        ConsoleLines lines;
        const StorageStatus status = QCoro::waitFor(s.write(box.storage(), s.sample));
        QCOMPARE(status.ok(), !reported);
        QCOMPARE(lines.lines(), console);
        // Keys with a preferences copy still keep it there after the secure write fails.
        if (s.rule != Rule::SecureOnly)
            QCOMPARE(primary(box, key), s.sample);
        // A token that could not be stored does not count as activity either.
        QCOMPARE(box.pref("last_active_time"), std::nullopt);
    }

    // If either credential field cannot be read, both come back as nothing.
    void credentialsFailures_data()
    {
        QTest::addColumn<QString>("failRead");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::newRow("both readable") << "" << "agent7" << "pw";
        QTest::newRow("user name unreadable") << "saved_username" << kNothing << kNothing;
        QTest::newRow("password unreadable") << "saved_password" << kNothing << kNothing;
    }
    // failRead is empty in the first row, so nothing is added to failReads there.
    void credentialsFailures()
    {
        QFETCH(QString, failRead);
        QFETCH(QString, username);
        QFETCH(QString, password);
        StorageSandbox box(StorageSandbox::Secure::Memory);
        box.memory()->values = {{"saved_username", "agent7"}, {"saved_password", "pw"}};
        if (!failRead.isEmpty())
            box.memory()->failReads << failRead;
        const SavedCredentials c = QCoro::waitFor(box.storage().getSavedCredentials());
        QCOMPARE(show(c.username), username);
        QCOMPARE(show(c.password), password);
    }

    // A missing user name, as opposed to one that fails to read, does not blank the password: only
    // the stored half comes back.
    void credentialsHalfStored()
    {
        StorageSandbox box;
        box.setSecured("saved_password", "pw");
        const SavedCredentials c = QCoro::waitFor(box.storage().getSavedCredentials());
        QCOMPARE(c.username, std::nullopt);
        QCOMPARE(c.password, QString("pw"));
    }

    // Credentials are written and removed user name first, and each sequence stops at the first
    // failure. A failed user-name write leaves no password; a failed user-name remove keeps the
    // old password.
    void credentialsStopAtFirstFailure()
    {
        StorageSandbox box(StorageSandbox::Secure::Memory);
        auto &mem = *box.memory();
        mem.failWrites << "saved_username";
        QVERIFY(!QCoro::waitFor(box.storage().saveCredentials("agent7", "pw")).ok());
        QVERIFY(mem.values.isEmpty());

        mem.failWrites.clear();
        mem.values = {{"saved_username", "old"}, {"saved_password", "oldpw"}};
        mem.failRemoves << "saved_username";
        QCoro::waitFor(box.storage().clearSavedCredentials());
        QCOMPARE(mem.values.value("saved_password"), QString("oldpw"));

        mem.failRemoves.clear();
        // Once removes work again, a second clear removes both fields.
        QCoro::waitFor(box.storage().clearSavedCredentials());
        QVERIFY(mem.values.isEmpty());
    }

    // A 2 MiB value is refused before it is sent to the keychain. Nothing is stored under that
    // key, and later writes still succeed.
    void keychainRefusesLongValues()
    {
        // The real keychain: a long value is refused before it is sent, the store stays usable.
        StorageSandbox box;
        const SecureResult refused =
            QCoro::waitFor(box.secure()->write("cache_rechargeHistory", QString(2 * 1024 * 1024, 'x')));
        QVERIFY(refused.failed());
        QVERIFY2(refused.error.contains("too long for the keychain"), qPrintable(refused.error));
        QVERIFY(QCoro::waitFor(box.secure()->read("cache_rechargeHistory")).notFound());
        QVERIFY(QCoro::waitFor(box.storage().saveThemeMode("dark")).ok());
        QCOMPARE(box.securedValue("app_theme_mode"), QString("dark"));
    }

    // The keychain store has a 300 ms limit while the thread sleeps 1500 ms after the read was
    // requested. The late result must still count as an answer.
    void keychainAnswerAfterAStall()
    {
        // The real keychain, and this thread busy past the time limit right after asking (a
        // page built on a loaded machine): the keychain answered, or could not be asked, in
        // the meantime. Read as soon as the thread is free again, that is not a hung keychain.
        StorageSandbox box;
        box.setSecured("auth_token", "tok-after-stall");
        KeychainSecureStore store(box.keychainService(), std::chrono::milliseconds(300));
        QCoro::Task<SecureResult> read = store.read("auth_token");
        QThread::msleep(1500);
        // waitFor runs the event loop until the already started read finishes.
        const SecureResult late = QCoro::waitFor(std::move(read));
        QVERIFY2(late.ok(), qPrintable(late.error));
        QCOMPARE(late.value, QString("tok-after-stall"));
        // Nothing is left counted as overdue.
        QCOMPARE(QCoro::waitFor(store.read("auth_token")).value, QString("tok-after-stall"));
    }

    // ---- logout

    void clearAllKeepsOnlyTheListed()
    {
        // Writes every table sample, then the credential samples together, plus a cache under a
        // name that is not in the table.
        StorageSandbox box;
        for (const StoredKey &s : storedKeys()) {
            if (s.write)
                QCoro::waitFor(s.write(box.storage(), s.sample));
        }
        // The table loop leaves the user name "agent" (from the password row's write) and the
        // password "s3cret pass". This call sets both fields to the table samples, so the kept
        // check below holds.
        QCoro::waitFor(box.storage().saveCredentials("agent7", "s3cret pass"));
        QCoro::waitFor(box.storage().cacheData("someOtherName", Json::parse(R"([{"x":1}])")));
        // saveToken has set the last-active time, so its clearing is really tested.
        QVERIFY(QCoro::waitFor(box.storage().getLastActive()));

        // After logout, only the three settings and the two credential fields keep their samples;
        // every other key reads its fallback.
        QVERIFY(QCoro::waitFor(box.storage().clearAll()).ok());

        const QStringList kept = {"biometric_enabled", "otp_detection_enabled", "app_theme_mode",
                                  "saved_username", "saved_password"};
        for (const StoredKey &s : storedKeys()) {
            const QString expected = kept.contains(s.key) ? s.sample : s.fallback;
            QCOMPARE(QCoro::waitFor(s.read(box.storage())), expected);
        }
        // The extra cache goes as well, from the secure store and from disk, although the table
        // does not list it.
        QCOMPARE(box.securedValue("cache_someOtherName"), std::nullopt);
        QCOMPARE(QCoro::waitFor(box.storage().getCachedData("someOtherName")), std::nullopt);
        QCOMPARE(box.cacheFiles(), QStringList());

        // The credentials live only in the secure store, so the preferences keep just the three
        // settings.
        QStringList prefKeys = box.prefKeys();
        prefKeys.sort();
        QCOMPARE(prefKeys, (QStringList{"app_theme_mode", "biometric_enabled", "otp_detection_enabled"}));
        // Every known secure key outside the kept list must be gone from the secure store.
        for (const QString &key : StorageService::knownSecureKeys()) {
            if (!kept.contains(key))
                QVERIFY2(!box.securedValue(key), qPrintable(key));
        }
        // The kept settings are written back to the secure store with the sample values.
        QCOMPARE(box.securedValue("biometric_enabled"), QString("true"));
        QCOMPARE(box.securedValue("otp_detection_enabled"), QString("false"));
    }

    // The call log must show clearAll reading both credentials first, then removing every known
    // secure key in knownSecureKeys order, then writing back the three settings and the two
    // credentials.
    void clearAllOrder()
    {
        StorageSandbox box(StorageSandbox::Secure::Memory);
        QCoro::waitFor(box.storage().setBiometricEnabled(true));
        QCoro::waitFor(box.storage().setOtpDetectionEnabled(true));
        QCoro::waitFor(box.storage().saveThemeMode("light"));
        QCoro::waitFor(box.storage().saveCredentials("agent7", "pw"));
        QCoro::waitFor(box.storage().saveToken("tok"));
        // The log is cleared so that only calls made by clearAll are compared.
        box.memory()->log.clear();

        QVERIFY(QCoro::waitFor(box.storage().clearAll()).ok());

        const QStringList log = box.memory()->log;
        QCOMPARE(log.mid(0, 2), (QStringList{"read saved_username", "read saved_password"}));
        QStringList removes;
        for (const QString &key : StorageService::knownSecureKeys())
            removes << "remove " + key;
        // mid(2, n) skips the two credential reads, so removes must follow them directly.
        QCOMPARE(log.mid(2, removes.size()), removes);
        QCOMPARE(log.mid(2 + removes.size()),
                 (QStringList{"write biometric_enabled", "write otp_detection_enabled",
                              "write app_theme_mode", "write saved_username", "write saved_password"}));
    }

    // With no credentials and no kept settings saved, clearAll writes nothing back, and both
    // stores end up empty.
    void clearAllWithNothingToKeep()
    {
        StorageSandbox box(StorageSandbox::Secure::Memory);
        QCoro::waitFor(box.storage().saveToken("tok"));
        QCoro::waitFor(box.storage().setPrinterPort(9200));
        box.memory()->log.clear();
        QVERIFY(QCoro::waitFor(box.storage().clearAll()).ok());
        QVERIFY(box.prefKeys().isEmpty());
        QVERIFY(box.memory()->values.isEmpty());
        for (const QString &line : box.memory()->log)
            QVERIFY2(!line.startsWith("write"), qPrintable(line));
    }

    // Failure rows. An unreadable user name means neither credential is written back; an
    // unreadable password still lets the user name back. A failing remove or write-back ends that
    // step, yet clearAll still reports ok in every row.
    void clearAllFailures_data()
    {
        QTest::addColumn<QString>("failRead");
        QTest::addColumn<QString>("failRemove");
        QTest::addColumn<QString>("failWrite");
        QTest::addColumn<QStringList>("securedAfter");
        const QStringList all = {"app_theme_mode", "biometric_enabled", "otp_detection_enabled",
                                 "saved_password", "saved_username"};
        QTest::newRow("no failure") << "" << "" << "" << all;
        QTest::newRow("user name unreadable") << "saved_username" << "" << ""
            << QStringList{"app_theme_mode", "biometric_enabled", "otp_detection_enabled"};
        QTest::newRow("password unreadable") << "saved_password" << "" << ""
            << QStringList{"app_theme_mode", "biometric_enabled", "otp_detection_enabled",
                           "saved_username"};
        // The step ends at the failure: later keys stay, nothing is written back.
        QTest::newRow("remove fails") << "" << "printer_port" << ""
            << QStringList{"printer_port", "saved_password", "saved_username"};
        // The write-back stops at the theme, so only the two flags written before it remain.
        QTest::newRow("write back fails") << "" << "" << "app_theme_mode"
            << QStringList{"biometric_enabled", "otp_detection_enabled"};
    }
    void clearAllFailures()
    {
        QFETCH(QString, failRead);
        QFETCH(QString, failRemove);
        QFETCH(QString, failWrite);
        QFETCH(QStringList, securedAfter);
        StorageSandbox box(StorageSandbox::Secure::Memory);
        QCoro::waitFor(box.storage().setBiometricEnabled(false));
        QCoro::waitFor(box.storage().setOtpDetectionEnabled(true));
        QCoro::waitFor(box.storage().saveThemeMode("dark"));
        QCoro::waitFor(box.storage().saveCredentials("agent7", "pw"));
        QCoro::waitFor(box.storage().setPrinterPort(9200));
        QCoro::waitFor(box.storage().saveToken("tok"));
        auto &mem = *box.memory();
        if (!failRead.isEmpty())
            mem.failReads << failRead;
        if (!failRemove.isEmpty())
            mem.failRemoves << failRemove;
        if (!failWrite.isEmpty())
            mem.failWrites << failWrite;

        // clearAll is expected to report success even in the failure rows.
        QVERIFY(QCoro::waitFor(box.storage().clearAll()).ok());

        QStringList keys = mem.values.keys();
        keys.sort();
        // With a failing remove, the exact set depends on the knownSecureKeys order, so the test
        // only checks that no key earlier than the failing one survives and that auth_token is
        // gone.
        if (!failRemove.isEmpty()) {
            // Keys deleted before the failing one are gone, the rest stay.
            const QStringList order = StorageService::knownSecureKeys();
            for (const QString &key : keys)
                QVERIFY2(order.indexOf(key) >= order.indexOf(failRemove), qPrintable(key));
            QVERIFY(!keys.contains("auth_token"));
        } else {
            QCOMPARE(keys, securedAfter);
        }
        // Each listed key must still be present, also in the failing-remove row.
        for (const QString &key : securedAfter)
            QVERIFY2(keys.contains(key), qPrintable(key));
        // The preferences keep the three settings whatever the secure store did.
        QStringList prefKeys = box.prefKeys();
        prefKeys.sort();
        QCOMPARE(prefKeys, (QStringList{"app_theme_mode", "biometric_enabled", "otp_detection_enabled"}));
    }

    void clearAllStillSignsOutWhenPreferencesFail()
    {
        StorageSandbox box(StorageSandbox::Secure::Memory);
        // Switches the preferences to a file in the failing format, so they can be read but not
        // written once the switch is on.
        box.preferencesStore()->setFile(box.folder() + "/prefs.bin", failingFormat());
        QVERIFY(QCoro::waitFor(box.storage().saveToken("tok")).ok());
        QVERIFY(QCoro::waitFor(box.storage().setBiometricEnabled(true)).ok());
        // The switch is reset right after the call, so later writes, including the sandbox's own,
        // work again.
        failPrefsWrites() = true;
        const StorageStatus status = QCoro::waitFor(box.storage().clearAll());
        failPrefsWrites() = false;
        QVERIFY(!status.ok());
        // The token lives in the secure store only: logging out must still remove it.
        QCOMPARE(QCoro::waitFor(box.storage().isLoggedIn()), false);
        // The token is gone even though clearAll failed. Of the kept settings only biometric was
        // ever set, so it is the only value written back.
        QCOMPARE(box.memory()->values, (QMap<QString, QString>{{"biometric_enabled", "true"}}));
    }

    // ---- file modes and the session bus

    // New folders and the preferences file are the user's alone; a folder that was there
    // (here the sandbox's own) keeps its mode.
    void preferencesArePrivate()
    {
        // The sandbox folder is first set to 0750, to show that a folder that already exists keeps
        // its mode.
        StorageSandbox box(StorageSandbox::Secure::Memory);
        QVERIFY(QFile::setPermissions(box.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadGroup | QFile::ExeGroup));
        // Neither folder on this path exists yet, so the store has to create both.
        const QString file = box.folder() + "/config/Tovix/preferences.conf";
        box.preferencesStore()->setFile(file);
        QVERIFY(QCoro::waitFor(box.storage().setPrinterIp("192.168.1.50")).ok());
        QCOMPARE(modeOf(box.folder() + "/config"), 0700);
        QCOMPARE(modeOf(box.folder() + "/config/Tovix"), 0700);
        QCOMPARE(modeOf(file), 0600);
        // The existing sandbox folder still has the 0750 set above.
        QCOMPARE(modeOf(box.folder()), 0750);
        // A rewrite keeps it so.
        QVERIFY(QCoro::waitFor(box.storage().setPrinterPort(9101)).ok());
        QCOMPARE(modeOf(file), 0600);
        // Points the store back at the sandbox's usual preferences file.
        box.preferencesStore()->setFile(box.preferencesFile());
    }

    // What an older build left open (the umask's 0755 folders and 0644 files) is closed at
    // start; links are neither followed nor changed.
    void startClosesOldOpenFiles()
    {
        // A temporary home, with the XDG variables pointing the app folders into it; the guards
        // restore the variables at the end of the test.
        QTemporaryDir home;
        EnvGuard config("XDG_CONFIG_HOME", home.filePath("config"));
        EnvGuard cache("XDG_CACHE_HOME", home.filePath("cache"));
        EnvGuard data("XDG_DATA_HOME", home.filePath("data"));
        const QStringList folders = PrivateFiles::appFolders();
        QCOMPARE(folders.size(), 3); // settings, the cache files, the picture cache
        const QString outside = home.filePath("outside.txt");
        QVERIFY(writeOpen(outside));
        QStringList files;
        for (const QString &folder : folders) {
            // Each folder gets its root, a nested path and a "shared" folder, each set to 0755 (Qt
            // flags 0x7755) and holding a 0644 file.
            for (const QString &sub : {QString(), QString("/images/data8/a"), QString("/shared")}) {
                QVERIFY(QDir().mkpath(folder + sub));
                QVERIFY(QFile::setPermissions(folder + sub, QFileDevice::Permissions(0x7755)));
                files << folder + sub + "/entry.d";
                QVERIFY(writeOpen(files.last()));
            }
            // A link in each folder points at a file outside every app folder.
            QVERIFY(QFile::link(outside, folder + "/link"));
        }

        PrivateFiles::restrictAppFolders();
        for (const QString &folder : folders) {
            QCOMPARE(modeOf(folder), 0700);
            // "/images" was created by mkpath as an intermediate folder and must be closed as
            // well.
            QCOMPARE(modeOf(folder + "/images"), 0700);
            QCOMPARE(modeOf(folder + "/images/data8/a"), 0700);
        }
        for (const QString &file : std::as_const(files))
            QCOMPARE(modeOf(file), 0600);
        // The outside file keeps 0644, so following a link did not change its target.
        QCOMPARE(modeOf(outside), 0644);
    }

    void sessionBusCheck_data()
    {
        QTest::addColumn<QString>("address");   // before the check; empty: unset
        QTest::addColumn<QString>("busFile");   // in XDG_RUNTIME_DIR: "socket", "file" or none
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("after");     // "<socket>" for the runtime folder's bus
        // A bus address that is already set is kept and counts as found.
        QTest::newRow("named") << "unix:path=/run/user/1000/bus" << "" << true << "unix:path=/run/user/1000/bus";
        QTest::newRow("user bus socket") << "" << "socket" << true << "<socket>";
        // With no address and no bus socket, the variable is set to SessionBus::noBus.
        QTest::newRow("none: nothing may start one") << "" << "" << false << SessionBus::noBus;
        // A plain file at the bus path is not a socket, so no bus is found.
        QTest::newRow("a plain file is no bus") << "" << "file" << false << SessionBus::noBus;
    }

    void sessionBusCheck()
    {
        QFETCH(QString, address);
        QFETCH(QString, busFile);
        QFETCH(bool, found);
        QFETCH(QString, after);
        // A runtime folder with a blank in its name, which the address escapes.
        QTemporaryDir runtime(QDir::tempPath() + "/run time-XXXXXX");
        // Guards are destroyed in reverse order of declaration, so both variables are restored
        // when the test ends.
        EnvGuard named("DBUS_SESSION_BUS_ADDRESS", address);
        EnvGuard folder("XDG_RUNTIME_DIR", runtime.path());
        // Listening at runtime/bus creates a real Unix socket at that path.
        QLocalServer bus;
        const QString busPath = runtime.path() + "/bus";
        if (busFile == "socket")
            QVERIFY(bus.listen(busPath));
        else if (busFile == "file")
            QVERIFY(writeOpen(busPath));
        // The expected address escapes each blank as %20, for example ".../run time-abc/bus"
        // becomes "unix:path=.../run%20time-abc/bus".
        if (after == "<socket>")
            after = "unix:path=" + QString(busPath).replace(" ", "%20");
        // The call returns whether a bus was found and sets the variable that is checked next.
        QCOMPARE(SessionBus::preventAutolaunch(), found);
        QCOMPARE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), after);
    }

    // ---- two processes

    void secureStoreSurvivesRestart()
    {
        // Uses the real keychain, shared by the two child runs through the sandbox's service name.
        StorageSandbox box;
        const ChildRun writer = runChild("write", box);
        QVERIFY2(writer.finished, qPrintable(writer.console));
        // An empty error means the token reached the keychain before the second run.
        QCOMPARE(writer.out.value("saveToken").toString(), QString());
        // The preferences file is lost between the runs; the keychain is not.
        QVERIFY(QFile::remove(box.preferencesFile()));

        // With the preferences file gone, the reader must get everything back from the keychain,
        // settings included, since each write also stored a secure copy.
        const ChildRun reader = runChild("read", box);
        QVERIFY2(reader.finished, qPrintable(reader.console));
        const QJsonObject &out = reader.out;
        QCOMPARE(out.value("token").toString(), QString("tok-restart"));
        QCOMPARE(out.value("profile").toString(), QString(R"({"username":"agent7"})"));
        QCOMPARE(out.value("username").toString(), QString("agent7"));
        QCOMPARE(out.value("password").toString(), QString("pw-restart"));
        QCOMPARE(out.value("biometric").toString(), QString("true"));
        QCOMPARE(out.value("theme").toString(), QString("dark"));
        QCOMPARE(out.value("port").toString(), QString("9200"));
        QCOMPARE(out.value("uiSettings").toString(), QString(R"({"ticker":"hello"})"));
        // The reads restored the preferences, with no secret among them.
        QCOMPARE(box.pref("printer_port"), QString("9200"));
        const QByteArray prefs = box.prefsFileBytes();
        // The rebuilt file must not contain the token or the password.
        QVERIFY(!prefs.contains("tok-restart") && !prefs.contains("pw-restart"));
    }

    void unavailableKeychain_data()
    {
        QTest::addColumn<bool>("hung");
        QTest::newRow("no keychain service") << false;
        QTest::newRow("keychain that never answers") << true;
    }
    void unavailableKeychain()
    {
        QFETCH(bool, hung);
        StorageSandbox box;
        // The child gets a copy of the test's environment with its home, config, data and bus
        // paths changed.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A private home: whatever the child writes to disk lands here.
        const QString home = box.folder() + "/home";
        QDir().mkpath(home);
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        // A bus socket that accepts connections and never speaks, or none at all.
        QLocalServer mute;
        // This path is never created, so with hung false the child finds no bus at all.
        QString bus = box.folder() + "/no-bus";
        if (hung) {
            bus = box.folder() + "/mute-bus";
            QVERIFY(mute.listen(bus));
        }
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus);

        // A 300 ms limit keeps each wait for the hung bus short.
        const ChildRun run = runChild("unavailable", box, env, 300);
        QVERIFY2(run.finished, qPrintable(run.console));
        const QJsonObject &out = run.out;
        // The secret saves report errors. The theme and biometric saves succeed through the
        // preferences, and their reads return the values written there.
        QVERIFY(!out.value("saveToken").toString().isEmpty());
        QVERIFY(!out.value("saveProfile").toString().isEmpty());
        QCOMPARE(out.value("saveTheme").toString(), QString());
        QCOMPARE(out.value("setBiometric").toString(), QString());
        QCOMPARE(out.value("token").toString(), kNothing);
        QCOMPARE(out.value("loggedIn").toString(), QString("false"));
        QCOMPARE(out.value("theme").toString(), QString("dark"));
        QCOMPARE(out.value("biometric").toString(), QString("true"));
        // clearAll reports no error and leaves the theme in the preferences.
        QCOMPARE(out.value("clearAll").toString(), QString());
        QCOMPARE(out.value("themeAfterClear").toString(), QString("dark"));
        QVERIFY(run.console.contains("Secure storage write error for app_theme_mode: "));
        // A hung bus costs one wait for the first job, whose error names the 300 ms limit; the
        // direct read at the end fails at once with the not-responding text.
        if (hung) {
            // One wait for the first job; every later call fails at once.
            QVERIFY2(out.value("saveToken").toString().contains("did not answer within 300 ms"),
                     qPrintable(out.value("saveToken").toString()));
            QCOMPARE(out.value("secureError").toString(), QString("the keychain is not responding"));
        }
        // Nothing secret reached a plain file.
        QStringList files{box.preferencesFile()};
        QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        for (const QString &path : files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(!bytes.contains("nowhere"), qPrintable(path));
        }
    }
};

int main(int argc, char **argv)
{
    // The application object is created first, because both modes await coroutines through
    // waitFor.
    QCoreApplication app(argc, argv);
    // The child flag is handled before QTest sees the arguments, so a child run never starts the
    // test suite.
    if (argc > 1 && qstrcmp(argv[1], "--storage-child") == 0)
        return childMain(argc, argv);
    TestStorageService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storage_service.moc"
