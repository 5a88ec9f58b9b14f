// A fault soak of the recharge road: many recharges, one after another, through the app data
// holder against the local back office (a process of its own), while the back office drops,
// resets or delays a random third of its replies to them. Afterwards it checks, from the back
// office's own history, that every recharge it carried out was asked for once, and that none
// it took was told to the agent as a plain failure.
//
//   tovix_fault_soak --office PATH [--count 200] [--late-ms 3000] [--deadline-ms 1500]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QCoro/QCoroTask>

#include <map>

#include "config/app_config.h"
#include "providers/app_data_provider.h"
#include "utils/toast_hub.h"
#include "services/api_service.h"
#include "services/endpoints.h"
#include "services/network_image_cache.h"
#include "services/secure_store.h"
#include "services/storage_service.h"
#include "services/token_source.h"

namespace {

// The soak's secrets live for the run only: the machine's keychain is left alone.
class MemorySecureStore : public SecureStore {
public:
    // Yields absent for a key never written or since removed; the map lives only as long as the
    // process.
    QCoro::Task<SecureResult> read(QString key) override
    {
        const auto it = m_values.constFind(key);
        co_return it == m_values.constEnd() ? SecureResult::absent() : SecureResult::found(*it);
    }
    QCoro::Task<SecureResult> write(QString key, QString value) override
    {
        m_values.insert(key, value);
        co_return SecureResult::done();
    }
    QCoro::Task<SecureResult> remove(QString key) override
    {
        m_values.remove(key);
        co_return SecureResult::done();
    }

private:
    QMap<QString, QString> m_values;
};

// The token the soak's own sign-in gave.
class SignedInToken : public TokenSource {
public:
    // Empty until sign-in: the login request itself goes out with no token, and main fills this
    // from the login reply before the holder sends anything.
    std::optional<QString> token;
    QCoro::Task<TokenRead> readToken() override { co_return TokenRead{token, {}}; }
};

// Each character is drawn uniformly from the alphabet; sizeof counts the terminating NUL, so
// subtracting one keeps it out of the draw and leaves 33 characters, indices 0 to 32. The alphabet
// holds no l, 0 or 1.
QString randomText(int length)
{
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyz23456789";
    QString out;
    for (int i = 0; i < length; ++i)
        out += QChar(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
    return out;
}

// True only when the file opened and every byte went in; Truncate replaces whatever an earlier
// write left.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// What the agent was told for one recharge: success from the reply, unknown when the message says
// the office may have received the request, and the message itself for the warning printed on a
// plain failure.
struct Outcome {
    bool success = false;
    bool unknown = false;
    QString message;
};

} // namespace

// Exits 2 when the run cannot be set up (bad options, office not started, sign-in refused, history
// unreadable), 1 when some number was carried out more than once or carried out but told as a
// plain failure, 0 otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {"office", "The local back office's executable.", "path"},
        {"count", "Recharges to send (default 200).", "n", "200"},
        {"late-ms", "How late a delayed reply comes (default 3000).", "ms", "3000"},
        {"deadline-ms", "The client's time limit (default 1500).", "ms", "1500"},
    });
    parser.process(app);
    const int count = parser.value("count").toInt();
    // toInt gives 0 for text that is not a number, so a non-numeric --count is refused here as
    // well.
    if (parser.value("office").isEmpty() || count <= 0) {
        qCritical("--office is required, --count must be positive");
        return 2;
    }

    // Holds the fault file, the port file, the office's data, the preferences and the image cache;
    // QTemporaryDir deletes it with its contents when main returns.
    QTemporaryDir dir;
    // A nine-digit id: bounded gives 0 to 899999998, so the sum lies between 100000000 and
    // 999999998. The id and keys are fresh each run and go both into the office's environment and
    // into the client's config below, so both sides hold the same credentials.
    const QString appId = QString::number(100000000 + QRandomGenerator::global()->bounded(899999999));
    const QString serverKey = randomText(44);
    const QString restApiKey = "tvxk_" + randomText(40);
    const QString password = randomText(16);
    const QString faults = dir.filePath("faults");
    const QString portFile = dir.filePath("port");

    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOVIX_APP_ID", appId);
    env.insert("TOVIX_SERVER_KEY", serverKey);
    env.insert("TOVIX_REST_API_KEY", restApiKey);
    env.insert("TOVIX_DEMO_PASSWORD", password);
    office.setProcessEnvironment(env);
    // The office's error output reaches this terminal, while its standard output is discarded.
    office.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    office.setStandardOutputFile(QProcess::nullDevice());
    // Port 0 asks the office to pick a free port, and it is read back from the port file; the
    // fault file is named here before it exists.
    office.start(parser.value("office"), {"--port", "0", "--port-file", portFile, "--quiet", "--data-dir",
                                          dir.filePath("data"), "--fault-file", faults});
    QElapsedTimer waited;
    waited.start();
    QByteArray port;
    // Polls every 50 ms for up to 10 s; the port counts only once the file has non-blank content.
    while (port.isEmpty() && waited.elapsed() < 10000) {
        QThread::msleep(50);
        QFile f(portFile);
        if (f.open(QIODevice::ReadOnly))
            port = f.readAll().trimmed();
    }
    if (port.isEmpty()) {
        qCritical("the back office did not start");
        return 2;
    }

    const StorageService storage(
        std::make_shared<PreferencesStore>(dir.filePath("preferences.conf"), std::make_shared<MemorySecureStore>()));
    // Points the client at the office's port with the same credentials the office was started
    // with.
    AppConfig::set({"http://127.0.0.1:" + QString::fromLatin1(port), appId, serverKey, restApiKey});
    ApiService api;
    SignedInToken tokens;
    api.setTokenSource(&tokens);
    // Waited for in place, before any event loop runs, so the token source holds a token before
    // the holder is built.
    const ApiReply login = QCoro::waitFor(api.send(Endpoints::login("demo", password)));
    if (!login.success() || !login.data()) {
        qCritical("the sign-in was refused");
        return 2;
    }
    // A reply without a token field gives an empty token rather than failing here.
    tokens.token = QString::fromStdString(login.data()->value("token", ""));

    NetworkImageCache images(dir.filePath("images"));
    ToastHub toasts;
    AppDataOptions options;
    options.storage = storage;
    options.api = &api;
    options.images = &images;
    options.toasts = &toasts;
    // Both intervals are set to a day, far beyond the length of a run.
    options.heartbeatInterval = std::chrono::hours(24);
    options.jobPollInterval = std::chrono::hours(24);
    AppDataProvider holder(options);

    // The faults from here on, the recharges only.
    writeText(faults, "recharge chaos " + parser.value("late-ms").toUtf8() + "\n");
    // With the defaults the client's limit is 1500 ms while a delayed reply comes after 3000 ms,
    // so a delayed recharge runs out of time on the client before its answer arrives.
    api.setDeadline(std::chrono::milliseconds(parser.value("deadline-ms").toInt()));
    // Keyed by phone number; each loop pass uses a new number, so there is one entry per recharge.
    std::map<QString, Outcome> sent;
    QElapsedTimer took;
    took.start();
    for (int i = 1; i <= count; ++i) {
        // Distinct ten-character numbers: i = 1 gives 0711000001 and i = 200 gives 0711000200, so
        // history rows can be matched back to single recharges.
        const QString number = QStringLiteral("071%1").arg(1000000 + i);
        // One recharge at a time: each waits for its reply, or its failure, before the next goes
        // out.
        const ApiReply reply(QCoro::waitFor(holder.submitRecharge(number, "MOB", 50)));
        const QString message = reply.message().value_or(QString());
        // A reply that is neither a success nor carries this wording counts below as a plain
        // failure.
        sent[number] = {reply.success(), message.contains(QLatin1String("may have received this request")), message};
    }
    // Whole seconds, truncated: 1999 ms prints as 1 s.
    const qint64 seconds = took.elapsed() / 1000;
    // Removed before the history request so that request runs without injected trouble; the
    // client's limit also goes back to its default for it.
    QFile::remove(faults);
    api.setDeadline(ApiService::defaultDeadline);
    QThread::msleep(200);

    // What the back office carried out, from its own records.
    const ApiReply history = QCoro::waitFor(api.send(Endpoints::rechargeHistory({}, {}, {})));
    if (!history.success() || !history.data() || !history.data()->is_array()) {
        qCritical("the history could not be read afterwards");
        return 2;
    }
    std::map<QString, int> carriedOut;
    // Rows for numbers this run did not send are ignored; a number found in two rows counts as
    // carried out twice.
    for (const Json &row : *history.data()) {
        const QString phone = QString::fromStdString(row.value("phone_number", std::string()));
        if (sent.count(phone))
            ++carriedOut[phone];
    }

    int twice = 0, plainFailures = 0, unknown = 0, succeeded = 0, refused = 0;
    for (const auto &[number, outcome] : sent) {
        // A number with no history row counts zero times; checking count first keeps operator[]
        // from inserting it, which would inflate the carried-out total printed below.
        const int times = carriedOut.count(number) ? carriedOut[number] : 0;
        twice += times > 1;
        succeeded += outcome.success;
        unknown += outcome.unknown;
        // Counts replies that were neither a success nor unknown, whether or not the office
        // carried them out.
        refused += !outcome.success && !outcome.unknown;
        // A recharge the office did carry out may only have been reported as a success or as
        // unknown; anything else is counted and printed here.
        if (times > 0 && !outcome.success && !outcome.unknown) {
            ++plainFailures;
            qWarning().noquote() << "carried out but told as a failure:" << number << outcome.message;
        }
    }
    printf("recharges sent: %d in %lld s\n", count, static_cast<long long>(seconds));
    // Distinct numbers with at least one history row, not the number of rows.
    printf("carried out by the back office: %zu\n", carriedOut.size());
    printf("told: success %d, outcome unknown %d, failure %d\n", succeeded, unknown, refused);
    printf("carried out twice: %d\n", twice);
    printf("carried out but told as a plain failure: %d\n", plainFailures);
    // Killed rather than asked to stop; its history has already been read.
    office.kill();
    office.waitForFinished(3000);
    return twice == 0 && plainFailures == 0 ? 0 : 1;
}
