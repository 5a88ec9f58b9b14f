// The app data holder against the local back office: a recharge shows at once as processing
// and is tracked to its final status; the sync, the history search and the packages fill
// the holder from the office's sample data.
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <chrono>
#include <thread>

#include "backoffice.h"
#include "office_faults.h"
#include "config/app_config.h"
#include "providers/app_data_provider.h"
#include "services/api_service.h"
#include "services/endpoints.h"
#include "services/network_image_cache.h"
#include "support/waits.h"
#include "utils/background.h"
#include "utils/detached_task.h"
#include "utils/toast_hub.h"
#include "support/scripted_tokens.h"
#include "support/memory_secure_store.h"
#include "support/storage_sandbox.h"

namespace {
const QString appId = QStringLiteral("482913570");
const QString serverKey = QStringLiteral("k+/=Base64Key");
const QString restApiKey = QStringLiteral("tvxk_0123456789abcdef0123456789abcdef01234567");

QStringList routes(const TestServer &server)
{
    QStringList out;
    for (const ServerRequest &r : server.requests()) {
        QString route = r.queryValue("endpoint").value_or(QString());
        if (const auto action = r.queryValue("action"))
            route += '/' + *action;
        out.append(route);
    }
    return out;
}
// A history reply of `records` small records ({"id":N}), or a body of `bytes` bytes.
QByteArray historyBody(int records)
{
    QByteArray body = R"({"success":true,"data":[)";
    body.reserve(records * 12 + 64);
    for (int i = 0; i < records; ++i) {
        body += i ? ",{\"id\":" : "{\"id\":";
        body += QByteArray::number(i + 1);
        body += '}';
    }
    return body + "]}";
}

// What a cache file is on disk: its bytes and its inode (a rewrite makes a new file).
struct FileState {
    QByteArray bytes;
    quint64 inode = 0;
    bool operator==(const FileState &) const = default;
};

QMap<QString, FileState> filesIn(const QStringList &paths)
{
    QMap<QString, FileState> out;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        out.insert(path, {file.readAll(), quint64(info.st_ino)});
    }
    return out;
}
} // namespace

class TestAppDataOffice : public QObject {
    Q_OBJECT

    std::unique_ptr<BackOffice> bo;
    std::unique_ptr<StorageSandbox> storage;
    ScriptedTokens tokens;
    ApiService api;
    QTemporaryDir imageDir;
    QTemporaryDir officeData;
    std::unique_ptr<NetworkImageCache> images;
    ToastHub hub; // the holder's toasts
    std::unique_ptr<AppDataProvider> provider;

private slots:
    void init()
    {
        storage = std::make_unique<StorageSandbox>(StorageSandbox::Secure::Memory);
        BackOfficeOptions o;
        o.credentials = {appId, serverKey, restApiKey};
        o.agentUsername = QStringLiteral("demo");
        o.agentPassword = QStringLiteral("s3cret pass");
        o.quiet = true;
        o.dataDir = officeData.path();
        bo = std::make_unique<BackOffice>(o);
        QVERIFY(bo->listen());
        AppConfig::set({bo->baseUrl(), appId, serverKey, restApiKey});
        api.setTokenSource(&tokens);
        tokens.token.reset();
        const Json login = QCoro::waitFor(api.send(Endpoints::login("demo", "s3cret pass"))).map();
        tokens.token = QString::fromStdString(login["data"]["token"].get<std::string>());
        images = std::make_unique<NetworkImageCache>(imageDir.path());

        AppDataOptions options;

        options.storage = storage->storage();
        options.api = &api;
        options.images = images.get();
        options.toasts = &hub;
        options.heartbeatInterval = std::chrono::hours(1);
        options.jobPollInterval = std::chrono::milliseconds(30);
        provider = std::make_unique<AppDataProvider>(options);
        // Its start-up cache load has ended: a second load waits for it.
        QCoro::waitFor(provider->loadFromCache());
        bo->server().clearRequests();
    }
    void cleanup()
    {
        provider.reset();
        bo.reset();
        storage.reset();
    }

    void syncFillsEveryList()
    {
        QVERIFY(QCoro::waitFor(provider->syncAll()).ok());
        QVERIFY(!provider->categories().isEmpty());
        QVERIFY(!provider->providers().isEmpty());
        QVERIFY(!provider->banners().isEmpty());
        QVERIFY(!provider->imageBanners().isEmpty());
        QVERIFY(!provider->rechargeHistory().isEmpty());
        QVERIFY(provider->uiSettings());
        QVERIFY(provider->targetInfo());
        for (const ServerRequest &r : bo->server().requests())
            QCOMPARE(r.queryValue("token"), tokens.token);

        // The office's own icons and banners land in the picture cache.
        QObject screen;
        QCoro::waitFor(provider->precacheAllIconsFuture(&screen));
        const ServiceProvider &first = provider->providers().first();
        QVERIFY(first.imageLink);
        QVERIFY(images->cachedImage(QUrl(*first.imageLink), QSize(200, 200)));
    }

    QMap<QString, FileState> stores() const
    {
        QStringList paths{storage->preferencesFile()};
        for (const QString &file : storage->cacheFiles())
            paths << storage->cacheFolder() + '/' + file;
        return filesIn(paths);
    }

    // Every cache write started has ended: long ones go through the worker, whose queue this
    // goes round.
    static void cacheWritesDone() { QCoro::waitFor(Background::drain()); }

    QStringList secureWrites() const
    {
        QStringList out;
        for (const QString &line : storage->memory()->log)
            if (!line.startsWith("read"))
                out << line;
        return out;
    }

    void unchangedRefreshesWriteNothing()
    {
        QVERIFY(QCoro::waitFor(provider->syncAll(true)).ok());
        cacheWritesDone();
        const auto before = stores();
        QVERIFY(before.size() > 5);
        storage->memory()->log.clear();
        // The shell's refresh and the home page's 4-second one, over unchanged data.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(QCoro::waitFor(provider->syncAll(true)).ok());
            QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory({.silent = true})).ok());
        }
        cacheWritesDone();
        QCOMPARE(secureWrites(), QStringList());
        QVERIFY(stores() == before);
    }

    // The office's own recharges, repeated under new ids to `records`: a history reply of full
    // records as the office writes them.
    QByteArray fullHistoryBody(int records)
    {
        const Json sample = QCoro::waitFor(api.send(Endpoints::rechargeHistory({}, {}, {}))).map();
        const Json &list = sample["data"];
        QByteArray body = R"({"success":true,"message":"History","data":[)";
        for (int i = 0; i < records; ++i) {
            Json record = list[size_t(i) % list.size()];
            record["id"] = 1000000 + i;
            body += (i ? "," : "") + QByteArray::fromStdString(record.dump());
        }
        return body + "]}";
    }

    // A long but valid history is kept (without a keychain copy); one past the client's limit
    // is refused like any bad reply, and the last good list and its cache stay. The app goes
    // on: the next ordinary reply is taken as before.
    void largeHistoryRepliesLeaveTheLastGoodData()
    {
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory()).ok());
        cacheWritesDone();
        const qsizetype sample = provider->rechargeHistory().size();
        QVERIFY(sample > 0);
        QVERIFY(storage->memory()->values.contains("cache_rechargeHistory"));

        const QByteArray twoMegabytes = historyBody(230000);
        QVERIFY(twoMegabytes.size() > 2'000'000 && twoMegabytes.size() < ApiService::defaultBodyLimit);
        bo->server().enqueue(ServerReply::text(twoMegabytes, "application/json"));
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory()).ok());
        QCOMPARE(provider->rechargeHistory().size(), 230000);
        QCOMPARE(provider->rechargeHistory().last().id, 230000);
        // Far past the keychain's share: the file alone holds it, and the old copy goes once
        // the file is written (off the UI thread).
        QTRY_VERIFY_WITH_TIMEOUT(!storage->memory()->values.contains("cache_rechargeHistory"), Waits::patienceMs);
        QCOMPARE(QCoro::waitFor(storage->storage().getCachedData("rechargeHistory"))->size(), size_t(230000));
        QVERIFY(!storage->prefsFileBytes().contains("cache_"));
        const auto cached = stores();

        // Past the lists' 64 MiB, with its length announced and without.
        const ServerReply overLimit = tinyRecordsReply(5'700'000);
        QVERIFY(overLimit.streamed->length > ApiService::defaultListBodyLimit);
        bo->server().enqueue(overLimit);
        storage->memory()->log.clear();
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory()).ok());
        cacheWritesDone();
        QCOMPARE(provider->rechargeHistory().size(), 230000);
        QVERIFY(stores() == cached);
        QCOMPARE(secureWrites(), QStringList());
        // The same through the client itself: the refusal has a text of its own.
        bo->server().enqueue(tinyRecordsReply(5'700'000, false));
        const ApiReply refused = QCoro::waitFor(api.send(Endpoints::rechargeHistory({}, {}, {})));
        QCOMPARE(refused.message(), QString("Network error: Reply too large"));
        QVERIFY(refused.tooLarge());

        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory()).ok());
        QCOMPARE(provider->rechargeHistory().size(), sample);
        // A restart reads the last good list from its file.
        provider.reset();
        AppDataOptions options;
        options.storage = storage->storage();
        options.api = &api;
        options.images = images.get();
        options.toasts = &hub;
        options.heartbeatInterval = std::chrono::hours(1);
        AppDataProvider restarted(options);
        QVERIFY(QCoro::waitFor(restarted.loadFromCache()).ok());
        QCOMPARE(restarted.rechargeHistory().size(), sample);
    }

    // A history of full records past the other replies' 8 MiB is a list like any other. Past
    // the lists' own limit the agent is told, once while the replies stay too long (home asks
    // every 4 s, the history page for both lists), and what was shown stays. Once a list
    // fits again, a later refusal is news again.
    void aListPastItsLimitIsToldOnce()
    {
        QStringList toasts;
        // Heard for this test alone: the list goes with it.
        QObject listener;
        connect(&hub, &ToastHub::toastRequested, &listener,
                [&](const Toast &toast) { toasts << toast.message; });
        // About 10 MB.
        const QByteArray pastTheOtherLimit = fullHistoryBody(24000);
        QVERIFY(pastTheOtherLimit.size() > ApiService::defaultBodyLimit);
        bo->server().enqueue(ServerReply::text(pastTheOtherLimit, "application/json"));
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory()).ok());
        QCOMPARE(provider->rechargeHistory().size(), 24000);
        QCOMPARE(provider->rechargeHistory().last().id, 1000000 + 23999);
        QVERIFY(provider->rechargeHistory().last().operatorName.has_value());
        QVERIFY(QCoro::waitFor(provider->fetchFundHistory()).ok());
        const QList<FundRequestModel> funds = provider->fundHistory();
        QVERIFY(!funds.isEmpty());
        QCOMPARE(toasts, QStringList());

        const auto refuse = [&] { bo->server().enqueue(tinyRecordsReply(5'700'000)); };
        for (int refresh = 0; refresh < 3; ++refresh) {
            refuse();
            QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory({.silent = true})).ok());
        }
        refuse();
        QVERIFY(QCoro::waitFor(provider->fetchFundHistory()).ok());
        QCOMPARE(toasts, QStringList{"The server sent more than 64 MB, too much to load. What is shown is from the "
                                     "last update."});
        QCOMPARE(provider->rechargeHistory().size(), 24000);
        QCOMPARE(provider->fundHistory(), funds);

        // Both lists fit again; the next refusal is told.
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory()).ok());
        QVERIFY(QCoro::waitFor(provider->fetchFundHistory()).ok());
        refuse();
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory({.silent = true})).ok());
        QCOMPARE(toasts.size(), 2);
        QVERIFY(!provider->rechargeHistory().isEmpty());
    }

    // A reply that fitted, asked before a refusal but come after it (a slow server, a long
    // reply read on the worker), tells nothing of the replies now: the next refusal is still
    // the same news, not told again.
    void aLateReplyThatFittedDoesNotEndARefusal()
    {
        QStringList toasts;
        // Heard for this test alone: the list goes with it.
        QObject listener;
        connect(&hub, &ToastHub::toastRequested, &listener,
                [&](const Toast &toast) { toasts << toast.message; });
        // The first reply held until the second, refused, has landed.
        auto overtaken = std::make_shared<std::atomic_bool>(false);
        bo->server().enqueue(ServerReply::text(historyBody(3), "application/json").heldBy(overtaken));
        bo->server().enqueue(tinyRecordsReply(5'700'000));
        QCoro::Task<DataOutcome> older = provider->fetchRechargeHistory({.silent = true});
        // The refused one is asked once the office has the first.
        QTRY_COMPARE(bo->server().requests().size(), 1);
        QCoro::Task<DataOutcome> refused = provider->fetchRechargeHistory({.silent = true});
        QVERIFY(QCoro::waitFor(std::move(refused)).ok());
        QCOMPARE(toasts.size(), 1);
        *overtaken = true;
        QVERIFY(QCoro::waitFor(std::move(older)).ok());
        QCOMPARE(provider->rechargeHistory().size(), 3);

        bo->server().enqueue(tinyRecordsReply(5'700'000));
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory({.silent = true})).ok());
        QCOMPARE(toasts.size(), 1);
        // A reply asked after the refusals that fits ends them: the next one is news.
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory({.silent = true})).ok());
        bo->server().enqueue(tinyRecordsReply(5'700'000));
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory({.silent = true})).ok());
        QCOMPARE(toasts.size(), 2);
    }

    // Two fetches of one list at once: the reply that arrives last wins, also when the first
    // is long and read off the UI thread while the second comes in; its cache entry too.
    // The short reply comes while the long one is still being parsed: it waits for it, and the
    // long one reaches the holder first. A busy worker (a loaded machine) makes that the case.
    void repliesKeepTheirOrderPastALongOne()
    {
        bo->server().enqueue(ServerReply::text(historyBody(230000), "application/json"));
        ServerReply later = ServerReply::text(historyBody(3), "application/json");
        later.delayMs = 500;
        bo->server().enqueue(later);
        QList<qsizetype> told;
        connect(provider.get(), &AppDataProvider::rechargesChanged, this,
                [&] { told << provider->rechargeHistory().size(); });
        Tasks::detach(Background::run([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            return 0;
        }));
        QCoro::Task<DataOutcome> first = provider->fetchRechargeHistory({.silent = true});
        QCoro::Task<DataOutcome> second = provider->fetchRechargeHistory({.silent = true});
        QVERIFY(QCoro::waitFor(std::move(first)).ok());
        QVERIFY(QCoro::waitFor(std::move(second)).ok());
        QCOMPARE(provider->rechargeHistory().size(), 3);
        QCOMPARE(told, (QList<qsizetype>{230000, 3}));
        QCoro::waitFor(Background::drain());
        QTRY_COMPARE(QCoro::waitFor(storage->storage().getCachedData("rechargeHistory"))->size(), size_t(3));
    }

    // A reply that comes after the reply to a later request is older news: the list stays as
    // the later one left it, and nothing is told of the old one.
    void anOlderReplyOvertakenByANewerOneIsDropped()
    {
        ServerReply older = ServerReply::text(historyBody(5), "application/json");
        older.delayMs = 800;
        bo->server().enqueue(older);
        bo->server().enqueue(ServerReply::text(historyBody(3), "application/json"));
        QList<qsizetype> told;
        connect(provider.get(), &AppDataProvider::rechargesChanged, this,
                [&] { told << provider->rechargeHistory().size(); });
        QCoro::Task<DataOutcome> first = provider->fetchRechargeHistory({.silent = true});
        // Asked in this order: the office has the first before the second is sent.
        QTRY_COMPARE(routes(bo->server()).count("history"), 1);
        QCoro::Task<DataOutcome> second = provider->fetchRechargeHistory({.silent = true});
        QVERIFY(QCoro::waitFor(std::move(second)).ok());
        QCOMPARE(provider->rechargeHistory().size(), 3);
        QVERIFY(QCoro::waitFor(std::move(first)).ok());
        QCOMPARE(provider->rechargeHistory().size(), 3);
        QCOMPARE(told, QList<qsizetype>{3});
        QCoro::waitFor(Background::drain());
        QTRY_COMPARE(QCoro::waitFor(storage->storage().getCachedData("rechargeHistory"))->size(), size_t(3));
    }

    // A history asked before a recharge was sent does not take its processing row away.
    void aHistoryAskedBeforeARechargeKeepsItsProcessingRow()
    {
        ServerReply older = ServerReply::text(historyBody(2), "application/json");
        older.delayMs = 800;
        bo->server().enqueue(older);
        QCoro::Task<DataOutcome> history = provider->fetchRechargeHistory({.silent = true});
        QTRY_COMPARE(routes(bo->server()).count("history"), 1);
        const Json reply = QCoro::waitFor(provider->submitRecharge("0771234567", "DIA", 100)).map();
        QCOMPARE(reply.value("success", false), true);
        const qint64 jobId = reply["data"]["jobId"].get<qint64>();
        QCOMPARE(provider->rechargeHistory().first().id, jobId);
        QVERIFY(QCoro::waitFor(std::move(history)).ok());
        QCOMPARE(provider->rechargeHistory().first().id, jobId);
    }

    void rechargeIsProcessingAtOnceThenTrackedToItsFinalStatus_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("finalStatus");
        QTest::newRow("accepted by the operator") << "0771234567" << "success";
        QTest::newRow("refused by the operator") << "0771230000" << "failed";
    }
    void rechargeIsProcessingAtOnceThenTrackedToItsFinalStatus()
    {
        QFETCH(QString, number);
        QFETCH(QString, finalStatus);
        const Json reply = QCoro::waitFor(provider->submitRecharge(number, "DIA", 100)).map();
        QCOMPARE(reply.value("success", false), true);
        const qint64 jobId = reply["data"]["jobId"].get<qint64>();
        const RechargeModel &top = provider->rechargeHistory().first();
        QCOMPARE(top.id, jobId);
        QCOMPARE(top.status, QString("processing"));
        QCOMPARE(top.phoneNo, number);

        QTRY_COMPARE(provider->rechargeHistory().first().status, finalStatus);
        QCOMPARE(provider->rechargeHistory().first().id, jobId);
        // The final sync's requests have come; then a moment for any that should not.
        QTRY_VERIFY(routes(bo->server()).count("history") >= 1 && routes(bo->server()).count("get_target") >= 1);
        QTRY_VERIFY(!provider->isLoading());
        // Polls already under way land, however late.
        QVERIFY(Waits::quiet([&] { return bo->server().requests().size(); }));
        const QStringList log = routes(bo->server());
        QCOMPARE(log.first(), QString("recharge"));
        // The office's job ends on its third poll. The tracker ticks every 30 ms whether or not
        // a poll is answered, so on a loaded machine a poll sent before the final answer came
        // may land after it; none is sent once it has come.
        const qsizetype polls = log.count("ai_handler/job_status");
        QVERIFY2(polls >= 3, qPrintable(QString::number(polls)));
        QCOMPARE(log.count("history"), 1);
        QCOMPARE(log.count("get_target"), 1);
        QVERIFY(!provider->isLoading());
        QTest::qWait(200);
        QCOMPARE(routes(bo->server()).count("ai_handler/job_status"), polls);
    }

    void searchesAllAgentsAndFetchesPackages()
    {
        QCoro::waitFor(provider->searchGlobalHistory("0771", "DIA"));
        QVERIFY(bo->server().requests().isEmpty());
        QVERIFY(QCoro::waitFor(provider->searchGlobalHistory("07712", "DIA")).ok());
        QVERIFY(!provider->globalSearchResults().isEmpty());
        for (const RechargeModel &r : provider->globalSearchResults()) {
            QVERIFY(r.phoneNo.contains("07712"));
            QCOMPARE(r.provider.toUpper(), QString("DIA"));
        }

        QCoro::waitFor(provider->fetchPackages("DIA"));
        QVERIFY(!provider->packages().isEmpty());
        QCOMPARE(provider->packageCache().value("DIA"), provider->packages());
    }

    void fundRequestWithAReceiptIsKeptOnTheOfficesDisk()
    {
        const QString receipt = imageDir.filePath("slip.png");
        QFile file(receipt);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\nslip");
        file.close();
        const Json reply = QCoro::waitFor(provider->submitFundRequest(500, "Bank Transfer", std::nullopt, receipt)).map();
        QCOMPARE(reply.value("success", false), true);
        QVERIFY(QCoro::waitFor(provider->fetchFundHistory()).ok());
        const FundRequestModel request = provider->fundHistory().first();
        QCOMPARE(request.amount, 500.0);
        QCOMPARE(request.status, QString("pending"));
        QVERIFY(request.receiptImageLink);
        const QStringList stored = QDir(officeData.filePath("uploads")).entryList(QDir::Files);
        QCOMPARE(stored.size(), 1);
        QVERIFY(stored.first().endsWith("slip.png"));
        QFile kept(officeData.filePath("uploads/" + stored.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("\x89PNG\r\n\x1a\nslip"));

        // A pending request can be deleted, and goes from the list.
        const Json deleted = QCoro::waitFor(provider->deleteFundRequest(request.id)).map();
        QCOMPARE(deleted.value("success", false), true);
        QVERIFY(std::none_of(provider->fundHistory().begin(), provider->fundHistory().end(),
                             [&](const FundRequestModel &f) { return f.id == request.id; }));
    }

    void complaintThreadGetsAnswersFromSupport()
    {
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory()).ok());
        const qint64 job = provider->rechargeHistory().first().id;
        const auto complaint = QCoro::waitFor(provider->createComplaint(job));
        QVERIFY(complaint);
        provider->setActiveComplaint(*complaint);
        provider->setTabIndex(12);
        QCoro::waitFor(provider->fetchComplaintMessages(complaint->id));
        QCOMPARE(provider->getComplaintMessages(complaint->id).first().role, QString("support"));

        QVERIFY(QCoro::waitFor(provider->sendComplaintMessage(complaint->id, "The number got no credit")).sent());
        QCoro::waitFor(provider->fetchComplaintMessages(complaint->id));
        const auto thread = provider->getComplaintMessages(complaint->id);
        QCOMPARE(thread.size(), 3);
        QCOMPARE(thread.at(1).role, QString("user"));
        QCOMPARE(thread.at(2).role, QString("support"));
        // The agent wrote, so leaving the page keeps the complaint.
        provider->setTabIndex(11);
        QCoro::waitFor(provider->fetchComplaints());
        QVERIFY(std::any_of(provider->complaints().begin(), provider->complaints().end(),
                            [&](const ComplaintModel &c) { return c.id == complaint->id; }));
    }

    void assistantAnswersAtOnceOrThroughAQueuedJob()
    {
        QVERIFY(QCoro::waitFor(provider->sendChatMessage("What is my balance?")).sent());
        QCOMPARE(provider->chatMessages().size(), 2);
        QVERIFY(provider->chatMessages().last().message.startsWith("Your current balance is Rs. "));

        // Asking about a recharge queues a job; its answer comes with the history after it ends.
        QVERIFY(QCoro::waitFor(provider->sendChatMessage("Check the status of my last recharge")).sent());
        QVERIFY(!provider->isAiTyping());
        QTRY_VERIFY(provider->chatMessages().last().message.startsWith("Your last recharge of Rs. "));
        QCOMPARE(provider->chatMessages().last().role, QString("bot"));
    }
};

QTEST_GUILESS_MAIN(TestAppDataOffice)
#include "tst_app_data_office.moc"
