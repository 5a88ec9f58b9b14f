// The app data holder against a scripted back office on loopback: its requests, the fields
// it fills, when it notifies, the heartbeat, syncAll, recharges and their job trackers.
#include "app_data_fixture.h"

#include "providers/auth_provider.h"
#include "services/storage_service.h"
#include "services/storage_token_source.h"
#include "support/waits.h"
#include "utils/toast_hub.h"
#include "support/fake_auth.h"
#include "support/manual_ticks.h"
#include "support/memory_secure_store.h"
#include "utils/completion.h"
#include "utils/detached_task.h"

namespace {

// Builds one history record in the form the server lists them. The amount and creation time are
// always the same, and the status is "success" unless given, so the callers vary only the id, the
// number, the operator code and sometimes the status.
Json recharge(qint64 id, const char *phone, const char *provider, const char *status = "success")
{
    return Json{{"id", id}, {"phone_number", phone}, {"amount", 100.0}, {"provider", provider},
                {"status", status}, {"created_at", "2025-01-14T09:00:00"}};
}

// Takes the list by value and sorts that copy, leaving the caller's list untouched. It is used to
// compare route logs whose order depends on which reply happens to land first.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The keychain answering late: while its operation is held, each read or delete waits for
// `release`, so other work (a reply, another call) comes in between.
class HeldStore final : public SecureStore {
public:
    // Wraps another secure store. Every call is passed on to it, and reads and deletes may first
    // be parked until release().
    explicit HeldStore(std::shared_ptr<SecureStore> inner) : m_inner(std::move(inner)) {}

    // When set at the moment read() starts, that read parks. Clearing the flag later does not free
    // a read already parked; only release() does.
    bool holdReads = false;
    // The same as holdReads, for remove().
    bool holdDeletes = false;
    // How many calls are parked right now. Callers poll it to learn that an operation has reached
    // the keychain, for example that exactly one read is waiting.
    int waiting = 0;

    // Checks the flag once, parks if it is set, and then forwards the read with its key to the
    // wrapped store.
    QCoro::Task<SecureResult> read(QString key) override
    {
        if (holdReads)
            co_await held();
        co_return co_await m_inner->read(std::move(key));
    }
    // Writes are never held, so the wrapped store's task is returned as it is.
    QCoro::Task<SecureResult> write(QString key, QString value) override
    {
        return m_inner->write(std::move(key), std::move(value));
    }
    // The same parking as read(), for deletions.
    QCoro::Task<SecureResult> remove(QString key) override
    {
        if (holdDeletes)
            co_await held();
        co_return co_await m_inner->remove(std::move(key));
    }

    // Clears both flags first, so any call starting after this passes straight through. Then
    // completes every parked gate.
    void release()
    {
        holdReads = holdDeletes = false;
        // The gate list is taken out of the member before the gates complete. The loop therefore
        // walks its own list, and m_gates is already empty while the parked calls resume.
        for (Completion<bool> &gate : std::exchange(m_gates, {}))
            gate.complete(true);
    }

private:
    // Parks the calling operation on a fresh gate that release() completes. The counter goes up
    // before the wait and down after it, so it counts only the calls still parked.
    QCoro::Task<> held()
    {
        Completion<bool> gate;
        m_gates.append(gate);
        ++waiting;
        co_await gate;
        --waiting;
    }

    // The store every operation ends up in.
    std::shared_ptr<SecureStore> m_inner;
    // One gate for each parked call, in the order they parked.
    QList<Completion<bool>> m_gates;
};

} // namespace

// The data holder's suite. Each private slot is one case, and QTest runs each case once per row of
// its _data slot when it has one. Every case builds its own AppDataFixture, so no server script,
// storage or holder carries over from one case to the next.
class TestAppDataProvider : public QObject {
    Q_OBJECT

private slots:
    // The holder's debug lines this suite expects are off by default.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tovix.*.debug=true")); }

    // A holder made on empty storage starts with every field at its default. A holder made after
    // cache entries are stored reads them while it is being built, and sends no request to do so.
    void startsEmptyAndLoadsTheCache()
    {
        AppDataFixture f;
        {
            // The inner block drops this first holder before the entries below are written, so the
            // second holder reads the entries fresh.
            auto empty = f.make();
            QVERIFY(empty->rechargeHistory().isEmpty());
            QVERIFY(empty->providers().isEmpty());
            QVERIFY(!empty->uiSettings());
            QVERIFY(!empty->targetInfo());
            QVERIFY(!empty->autofundCode());
            QCOMPARE(empty->forcePullToRefresh(), false);
            QCOMPARE(empty->tabIndex(), 0);
            // The heartbeat starts in the constructor and needs no call.
            QVERIFY(empty->isHeartbeatRunning());
        }
        // The entries go straight into storage, the same place the holder's own writes go, so the
        // next holder finds them at construction.
        QVERIFY(QCoro::waitFor(f.storage.storage().cacheData("rechargeHistory",
                                                         Json::array({recharge(5, "0771234567", "DLG")}))));
        QVERIFY(QCoro::waitFor(f.storage.storage().cacheData("providers",
                                                         Json::array({{{"provider_id", "DLG"}, {"provider_name", "Dialog"}}}))));
        QVERIFY(QCoro::waitFor(f.storage.storage().cacheMapData("targetInfo", Json{{"has_target", true}, {"target_amount", 5000}})));
        QVERIFY(QCoro::waitFor(f.storage.storage().setPullToRefreshEnabled(true)));

        auto provider = f.make();
        QCOMPARE(provider->rechargeHistory().size(), 1);
        QCOMPARE(provider->rechargeHistory().first().phoneNo, QString("0771234567"));
        QCOMPARE(provider->providers().first().name, QString("Dialog"));
        QCOMPARE(provider->targetInfo()->targetAmount, 5000.0);
        QCOMPARE(provider->forcePullToRefresh(), true);
        // Loading the cache touches only local storage: the scripted server has seen nothing.
        QVERIFY(f.server.requests().isEmpty());

        // The constructor's load has already ended, so this explicit call does its own work and
        // notifies once at its end.
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        QVERIFY(QCoro::waitFor(provider->loadFromCache()).ok());
        QCOMPARE(spy.count(), 1);
    }

    // Entries are read in a fixed order: operators before notices and the history after them. The
    // first entry that cannot be read ends the load, and the error names that entry.
    void unreadableCacheStopsTheLoadWithoutNotifying()
    {
        AppDataFixture f;
        QVERIFY(QCoro::waitFor(f.storage.storage().cacheData("providers",
                                                         Json::array({{{"provider_id", "DLG"}, {"provider_name", "Dialog"}}}))));
        // The text field "message" holding a number fails the banner list.
        QVERIFY(QCoro::waitFor(f.storage.storage().cacheData("banners", Json::array({{{"message", 12}}}))));
        QVERIFY(QCoro::waitFor(f.storage.storage().cacheData("rechargeHistory",
                                                         Json::array({recharge(5, "0771234567", "DLG")}))));
        QVERIFY(QCoro::waitFor(f.storage.storage().setPullToRefreshEnabled(true)));

        // Built directly from the fixture's options rather than through make(); the spy is
        // attached after construction, so it sees only the explicit load below.
        AppDataProvider provider(f.options());
        QSignalSpy spy(&provider, &AppDataProvider::changed);
        const DataOutcome outcome = QCoro::waitFor(provider.loadFromCache());
        QVERIFY(!outcome.ok());
        QVERIFY(outcome.error.contains("banners"));
        QCOMPARE(provider.providers().size(), 1);          // read before the bad entry
        QVERIFY(provider.rechargeHistory().isEmpty());     // after it: never reached
        // The flag was stored as true, but it is read after the notices, so it keeps its default.
        QCOMPARE(provider.forcePullToRefresh(), false);
        // Leaves time for a late notification to land and be counted before the check.
        QTest::qWait(50);
        QCOMPARE(spy.count(), 0);
    }

    // A load called while one runs (the constructor's, the splash's, the shell's) waits for
    // it and still notifies once at its own end.
    void cacheLoadThatJoinsNotifiesToo()
    {
        // Covers two loads running at once: the second must join the first rather than read
        // storage again.
        AppDataFixture f;
        auto provider = f.make();
        // The pull-to-refresh flag comes from the keychain when the preferences lack it.
        const auto keychain = std::make_shared<HeldStore>(f.storage.secure());
        // Puts the held store between the preferences and the real keychain, so the flag read
        // parks while both loads are under way.
        f.storage.preferencesStore()->setSecure(keychain);
        keychain->holdReads = true;
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        QCoro::Task<DataOutcome> first = provider->loadFromCache();
        QCoro::Task<DataOutcome> joined = provider->loadFromCache();
        // A count of one shows the two calls share one keychain read: the second joined the first
        // instead of starting its own.
        QCOMPARE(keychain->waiting, 1);
        keychain->release();
        QVERIFY(QCoro::waitFor(std::move(first)).ok());
        QVERIFY(QCoro::waitFor(std::move(joined)).ok());
        // Each of the two calls notifies at its own end: two notifications for one read.
        QCOMPARE(spy.count(), 2);
    }

    // Operators, categories and interface settings notify only after their cache entry is
    // written: a write that fails prints its line and notifies nothing; the next reply writes
    // the entry again.
    void failedAwaitedCacheWriteNotifiesNothing_data()
    {
        // The operation picks the fetch, the route is the one scripted, the body is returned as it
        // stands, and the line is the start of the debug output the failed write prints.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");
        QTest::newRow("providers") << "providers" << "providers"
                                   << QByteArray(R"({"success":true,"data":[{"provider_id":"DLG"}]})")
                                   << "DEBUG: Exception in fetchProviders: ";
        QTest::newRow("categories") << "categories" << "categories"
                                    << QByteArray(R"({"success":true,"data":[{"name":"Mobile"}]})")
                                    << "DEBUG: Exception in fetchCategories: ";
        QTest::newRow("ui settings") << "uiSettings" << "ui_settings" << QByteArray(R"({"success":true,"data":{}})")
                                     << "DEBUG: Exception in fetchUiSettings: ";
    }
    void failedAwaitedCacheWriteNotifiesNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, route);
        QFETCH(QByteArray, body);
        QFETCH(QString, line);
        AppDataFixture f;
        // The route answers every request with this exact body, so both fetches below get the same
        // reply.
        f.script(route, [body](const ServerRequest &) { return ServerReply::text(body, "application/json"); });
        auto provider = f.make();
        // Calls the fetch that the row's operation names and waits for it to end.
        auto fetch = [&] {
            if (operation == "providers") QCoro::waitFor(provider->fetchProviders());
            else if (operation == "categories") QCoro::waitFor(provider->fetchCategories());
            else QCoro::waitFor(provider->fetchUiSettings());
        };
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        // While the preferences are broken the awaited cache write fails, even though the server's
        // reply itself is good.
        f.storage.breakPreferences(true); // the cache folder beside it cannot be made either
        // Anchored at the start and escaped so the row's text matches literally; what follows it
        // is the error text, which is not fixed. The case fails if the line never appears.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^" + QRegularExpression::escape(line)));
        fetch();
        // Nothing is announced for a reply whose cache write failed.
        QCOMPARE(spy.count(), 0);

        // With storage repaired, the very same reply is written and announced. A failed write is
        // not treated as done, so an unchanged reply still gets written.
        f.storage.breakPreferences(false);
        fetch();
        QCOMPARE(spy.count(), 1);
        QVERIFY(f.storage.cacheFile(operation));
    }

    // Every notification point of the catalogue, notice and target fetches.
    void notifiesWhereTheFetchSays_data()
    {
        // Each row gives the fetch, its route, the body the server returns and how many change
        // notifications the fetch must send.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("notifications");

        // Three ways a reply can be bad: success false, no data key, or a text field holding a
        // number.
        const QByteArray failed = R"({"success":false,"message":"no"})";
        const QByteArray noData = R"({"success":true})";
        const QByteArray badList = R"({"success":true,"data":[{"message":5}]})";
        // The notice, notification, image notice, operator, category and interface rows notify
        // once on a good reply and not at all on a bad one.
        QTest::newRow("banners ok") << "banners" << "banners" << QByteArray(R"({"success":true,"data":[{"id":1,"message":"Hi"}]})") << 1;
        QTest::newRow("banners failed") << "banners" << "banners" << failed << 0;
        QTest::newRow("banners without data") << "banners" << "banners" << noData << 0;
        QTest::newRow("banners unreadable") << "banners" << "banners" << badList << 0;
        QTest::newRow("notifications ok") << "notifications" << "notifications" << QByteArray(R"({"success":true,"data":[]})") << 1;
        QTest::newRow("notifications failed") << "notifications" << "notifications" << failed << 0;
        QTest::newRow("image banners ok") << "imageBanners" << "image_banners" << QByteArray(R"({"success":true,"data":[]})") << 1;
        QTest::newRow("image banners not JSON") << "imageBanners" << "image_banners" << QByteArray("<html>") << 0;
        QTest::newRow("providers ok") << "providers" << "providers" << QByteArray(R"({"success":true,"data":[{"provider_id":"DLG"}]})") << 1;
        QTest::newRow("providers failed") << "providers" << "providers" << failed << 0;
        QTest::newRow("providers unreadable") << "providers" << "providers" << QByteArray(R"({"success":true,"data":[{"provider_id":7}]})") << 0;
        QTest::newRow("categories ok") << "categories" << "categories" << QByteArray(R"({"success":true,"data":[]})") << 1;
        QTest::newRow("categories failed") << "categories" << "categories" << failed << 0;
        QTest::newRow("ui settings ok") << "uiSettings" << "ui_settings" << QByteArray(R"({"success":true,"data":{}})") << 1;
        QTest::newRow("ui settings failed") << "uiSettings" << "ui_settings" << failed << 0;
        // The target notifies once at its end whatever the reply. That covers a null target, a
        // refused request and a field of the wrong type.
        QTest::newRow("target ok") << "target" << "get_target" << QByteArray(R"({"success":true,"data":{"has_target":true}})") << 1;
        QTest::newRow("target null") << "target" << "get_target" << QByteArray(R"({"success":true,"data":null})") << 1;
        QTest::newRow("target failed") << "target" << "get_target" << failed << 1;
        QTest::newRow("target unreadable") << "target" << "get_target" << QByteArray(R"({"success":true,"data":{"has_target":"yes"}})") << 1;
        // The packages and the history (unless silent) notify twice whatever the reply: once at
        // the start and once at the end.
        QTest::newRow("packages") << "packages" << "get_packages" << QByteArray(R"({"success":true,"data":[]})") << 2;
        QTest::newRow("packages failed") << "packages" << "get_packages" << failed << 2;
        QTest::newRow("history") << "history" << "history" << QByteArray(R"({"success":true,"data":[]})") << 2;
        QTest::newRow("history failed") << "history" << "history" << failed << 2;
        // Silent refreshes of the history and the complaints notify once, at their end, even on
        // failure.
        QTest::newRow("history silent") << "historySilent" << "history" << failed << 1;
        QTest::newRow("complaints silent") << "complaintsSilent" << "list_complaints" << failed << 1;
        // A search of five characters is sent. It notifies once when it succeeds and not at all
        // when it fails.
        QTest::newRow("global search") << "search" << "history" << QByteArray(R"({"success":true,"data":[]})") << 1;
        QTest::newRow("global search failed") << "search" << "history" << failed << 0;
    }
    // Runs the row's fetch once against the scripted body and counts the notifications and the
    // requests.
    void notifiesWhereTheFetchSays()
    {
        QFETCH(QString, operation);
        QFETCH(QString, route);
        QFETCH(QByteArray, body);
        QFETCH(int, notifications);
        AppDataFixture f;
        f.script(route, [body](const ServerRequest &) { return ServerReply::text(body, "application/json"); });
        auto provider = f.make();
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);

        // Each operation name maps to one fetch; a name not listed fails the case rather than
        // passing silently.
        if (operation == "banners") QCoro::waitFor(provider->fetchBanners());
        else if (operation == "notifications") QCoro::waitFor(provider->fetchNotifications());
        else if (operation == "imageBanners") QCoro::waitFor(provider->fetchImageBanners());
        else if (operation == "providers") QCoro::waitFor(provider->fetchProviders());
        else if (operation == "categories") QCoro::waitFor(provider->fetchCategories());
        else if (operation == "uiSettings") QCoro::waitFor(provider->fetchUiSettings());
        else if (operation == "target") QCoro::waitFor(provider->fetchTargetInfo());
        else if (operation == "packages") QCoro::waitFor(provider->fetchPackages("DLG"));
        else if (operation == "history") QCoro::waitFor(provider->fetchRechargeHistory());
        else if (operation == "historySilent") QCoro::waitFor(provider->fetchRechargeHistory({.silent = true}));
        else if (operation == "complaintsSilent") QCoro::waitFor(provider->fetchComplaints(true));
        else if (operation == "search") QCoro::waitFor(provider->searchGlobalHistory("07712", "DLG"));
        else QFAIL("unknown operation");

        // Each fetch sends exactly one request to its route, whatever the reply.
        QCOMPARE(f.count(route), 1);
        QCOMPARE(spy.count(), notifications);
        // The loading flag is down once the fetch has ended, on every row including the failed
        // ones.
        QCOMPARE(provider->isLoading(), false);
    }

    // A good reply replaces a list and is cached. A refused or unreadable reply leaves the list as
    // it was.
    void keepsListsOnFailureAndCachesOnSuccess()
    {
        AppDataFixture f;
        f.reply("banners", okReply(Json::array({{{"id", 1}, {"message", "Old notice"}}})));
        f.reply("providers", okReply(Json::array({{{"provider_id", "DLG"}, {"provider_name", "Dialog"}}})));
        auto provider = f.make();
        QCoro::waitFor(provider->fetchBanners());
        QCoro::waitFor(provider->fetchProviders());
        QCOMPARE(provider->banners().first().message, QString("Old notice"));
        // Providers are written before the notification; banners soon after.
        QCOMPARE(QCoro::waitFor(f.storage.storage().getCachedData("providers"))->size(), size_t(1));
        // The notices' cache write is not awaited, so this waits until it lands instead of
        // checking once.
        QTRY_VERIFY(QCoro::waitFor(f.storage.storage().getCachedData("banners")).has_value());

        f.reply("banners", failReply());
        // An operator id given as a number makes the list unreadable. The operators shown stay the
        // first ones, and the notices stay because the refusal keeps them too.
        f.reply("providers", okReply(Json::array({{{"provider_id", 3}}})));
        // The unreadable operator list is reported through this debug line; the case fails if it
        // does not appear.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^DEBUG: Exception in fetchProviders: "));
        QCoro::waitFor(provider->fetchBanners());
        QCoro::waitFor(provider->fetchProviders());
        QCOMPARE(provider->banners().first().message, QString("Old notice"));
        QCOMPARE(provider->providers().first().name, QString("Dialog"));

        // A refused operator reply prints its own line, carrying the server's message.
        f.reply("providers", failReply("Service down"));
        QTest::ignoreMessage(QtDebugMsg, "DEBUG: fetchProviders failed or empty: Service down");
        QCoro::waitFor(provider->fetchProviders());
    }

    // A list waits for its own request, not for the shared flag: here the banks' reply clears
    // the flag while the history's is still out. A request the agent asks for is waited on, a
    // silent refresh is not; a failure answers too. A sign-in change makes every list of the
    // agent wait again (the catalogue's answer stays), and a reply to the agent before answers
    // nothing.
    void listsWaitForTheirOwnAnswer()
    {
        using P = AppDataProvider;
        AppDataFixture f;
        // Scripts every route the full sync uses, so each fetch below gets a good answer unless a
        // reply is set again.
        scriptFullSync(f);
        f.reply("login", okReply(Json{{"token", "agent-token-1"}}));
        f.reply("get_profile", failReply());
        // The history is held back 300 ms, so its request is still out when the banks' reply comes
        // back.
        f.reply("history", okReply(Json::array()), 300);
        f.reply("bank_list", okReply(Json::array()));
        auto provider = f.make();
        // Stops the heartbeat, so its requests do not change what the lists wait for or the
        // request counts.
        provider->release();
        AuthProvider auth(f.storage.storage(), &f.api);
        // Followed before signing in, so the sign-in itself marks every list of the agent as
        // waiting.
        provider->followSignIn(&auth);
        QVERIFY(QCoro::waitFor(auth.login("demo", "secret", true)));
        QVERIFY(provider->awaitsAnswer(P::Recharges));
        QVERIFY(provider->awaitsAnswer(P::Banks));
        QVERIFY(provider->awaitsAnswer(P::Catalogue));

        // Counts the changes to the set of lists waiting for an answer.
        QSignalSpy told(provider.get(), &AppDataProvider::answersChanged);
        // The task starts its request at once. It is awaited only after the banks' fetch has
        // ended.
        QCoro::Task<DataOutcome> history = provider->fetchRechargeHistory();
        QVERIFY(QCoro::waitFor(provider->fetchBanks()).ok());
        QVERIFY(!provider->isLoading());
        QVERIFY(!provider->awaitsAnswer(P::Banks));
        QVERIFY(provider->awaitsAnswer(P::Recharges));
        // The banks' answer changed the set once, while the history still waits.
        QCOMPARE(told.count(), 1);
        QVERIFY(QCoro::waitFor(std::move(history)).ok());
        QVERIFY(!provider->awaitsAnswer(P::Recharges));
        QCOMPARE(told.count(), 2);

        // A new request the agent asks for makes the history wait again and changes the set a
        // third time.
        QCoro::Task<DataOutcome> again = provider->fetchRechargeHistory();
        QVERIFY(provider->awaitsAnswer(P::Recharges));
        QCOMPARE(told.count(), 3);
        QVERIFY(QCoro::waitFor(std::move(again)).ok());
        // A silent refresh does not make the history wait, even while it is under way.
        QCoro::Task<DataOutcome> silent = provider->fetchRechargeHistory({.silent = true});
        QVERIFY(!provider->awaitsAnswer(P::Recharges));
        QVERIFY(QCoro::waitFor(std::move(silent)).ok());
        // A refused statement still counts as its answer.
        f.reply("transactions", failReply("Service down"));
        QCoro::waitFor(provider->fetchTransactions());
        QVERIFY(!provider->awaitsAnswer(P::Transactions));
        QCoro::waitFor(provider->fetchCategories());
        QVERIFY(!provider->awaitsAnswer(P::Catalogue));
        // The catalogue and the operator list are answered separately: the categories' reply
        // settles only the catalogue.
        QVERIFY(provider->awaitsAnswer(P::ProviderList)); // the operators have not answered
        QCoro::waitFor(provider->fetchComplaintMessages(42));
        // The complaint thread's answer is kept per complaint: thread 42 has answered, thread 43
        // never asked.
        QVERIFY(!provider->awaitsAnswer(P::ComplaintThread, 42));
        QVERIFY(provider->awaitsAnswer(P::ComplaintThread, 43));

        // The next history reply takes 1500 ms, so it lands after the sign-out and the new sign-in
        // below.
        f.reply("history", okReply(Json::array()), 1500);
        QCoro::Task<DataOutcome> late = provider->fetchRechargeHistory({.silent = true});
        // Four history requests have gone out: the first, the repeat, the silent one and this late
        // one.
        QTRY_COMPARE(f.count("history"), 4);
        QCoro::waitFor(auth.logout());
        QVERIFY(QCoro::waitFor(auth.login("demo", "secret", true)));
        QVERIFY(provider->awaitsAnswer(P::Recharges));
        QVERIFY(provider->awaitsAnswer(P::Banks));
        QVERIFY(provider->awaitsAnswer(P::ComplaintThread, 42));
        // The catalogue is shared by every agent, so a new sign-in leaves its answer in place.
        QVERIFY(!provider->awaitsAnswer(P::Catalogue));
        // The late reply was asked for under the previous sign-in. It ends well, yet it does not
        // answer the new agent's history.
        QVERIFY(QCoro::waitFor(std::move(late)).ok());
        QVERIFY(provider->awaitsAnswer(P::Recharges));
    }

    // An amount that is not a finite number (the server's text "Infinity") makes the reply a
    // bad one: the list shown and its cache entry stay the last good ones, and the fetch says
    // why. Nothing shows "Rs. ∞".
    void unfiniteAmountLeavesTheLastGoodHistory_data()
    {
        // Each row puts a non-finite number, written as text, into one amount field of one record.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("Infinity amount") << "amount" << "Infinity";
        QTest::newRow("NaN commission") << "commission_applied" << "NaN";
        QTest::newRow("-Infinity balance after") << "balance_after" << "-Infinity";
    }
    void unfiniteAmountLeavesTheLastGoodHistory()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        AppDataFixture f;
        // One good record is fetched and cached first, so there is a good list to keep.
        f.reply("history", okReply(Json::array({recharge(1, "0771111111", "DLG")})));
        auto provider = f.make();
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory()).ok());
        QTRY_VERIFY(QCoro::waitFor(f.storage.storage().getCachedData("rechargeHistory")).has_value());
        // Waits for writes still pending, so the version read next belongs to the settled entry.
        f.waitForCacheWrites();
        const QString version = f.storage.storage().cacheVersion("rechargeHistory");

        // Record 2 carries the row's value. Record 3 is good but comes first, so a reply that
        // shows record 3 would show the bad one had been skipped.
        Json bad = recharge(2, "0772222222", "DLG");
        bad[key.toStdString()] = value.toStdString();
        f.reply("history", okReply(Json::array({recharge(3, "0773333333", "DLG"), bad})));
        QTest::ignoreMessage(QtDebugMsg, "DEBUG: the history reply holds an amount that is not a finite number; it is not shown");
        QCOMPARE(QCoro::waitFor(provider->fetchRechargeHistory()).error, QStringLiteral("an amount is not a finite number"));
        // The whole reply is refused, not just the bad record: only record 1 shows.
        QCOMPARE(provider->rechargeHistory().size(), 1);
        QCOMPARE(provider->rechargeHistory().first().id, 1);
        f.waitForCacheWrites();
        // The entry's version is unchanged, so the refused reply was never written to the cache.
        QCOMPARE(f.storage.storage().cacheVersion("rechargeHistory"), version);
        QVERIFY(!provider->isLoading());
    }

    // The same for the other records whose amounts are shown: the field keeps what it held.
    void unfiniteAmountsOfOtherRecords_data()
    {
        // Each row names a route and a reply whose shown amount, somewhere, is not a finite
        // number.
        QTest::addColumn<QString>("route");
        QTest::addColumn<Json>("data");
        QTest::newRow("fund requests") << "history" << Json::array({{{"id", 5}, {"amount", "NaN"}}});
        QTest::newRow("statement") << "transactions" << Json::array({{{"id", 5}, {"amount", "Infinity"}}});
        QTest::newRow("commissions") << "commissions" << Json::array({{{"provider_code", "DLG"}, {"value", "NaN"}}});
        QTest::newRow("earnings rows") << "earnings" << Json{{"total_earnings", 10}, {"transactions", Json::array({{{"profit", "Infinity"}}})}};
        QTest::newRow("earnings total") << "earnings" << Json{{"total_earnings", "NaN"}, {"transactions", Json::array()}};
        QTest::newRow("complaints") << "list_complaints" << Json::array({{{"id", 5}, {"amount", "-Infinity"}}});
        QTest::newRow("target") << "get_target" << Json{{"target_amount", "Infinity"}};
    }
    // The holder starts empty. Whatever the row, every field shown must still be at its default
    // after the bad reply.
    void unfiniteAmountsOfOtherRecords()
    {
        QFETCH(QString, route);
        QFETCH(Json, data);
        AppDataFixture f;
        f.reply(route, okReply(data));
        auto provider = f.make();
        // The name in the line differs from reply to reply, so a pattern matches them all.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("DEBUG: the .* reply holds an amount that is not a finite number; it is not shown"));
        if (route == "history")
            QVERIFY(!QCoro::waitFor(provider->fetchFundHistory()).ok());
        else if (route == "transactions")
            QVERIFY(!QCoro::waitFor(provider->fetchTransactions()).ok());
        else if (route == "commissions")
            QVERIFY(!QCoro::waitFor(provider->fetchCommissions()).ok());
        else if (route == "earnings")
            QVERIFY(!QCoro::waitFor(provider->fetchEarnings({.period = "lifetime"})).ok());
        else if (route == "list_complaints")
            QCoro::waitFor(provider->fetchComplaints());
        else if (route == "get_target")
            QCoro::waitFor(provider->fetchTargetInfo());
        // All fields are checked on every row, so each row also shows that a bad reply to one
        // route leaves the others untouched.
        QVERIFY(provider->fundHistory().isEmpty());
        QVERIFY(provider->transactions().isEmpty());
        QVERIFY(provider->commissions().isEmpty());
        QVERIFY(provider->earningTransactions().isEmpty());
        QCOMPARE(provider->totalEarnings(), 0.0);
        QVERIFY(provider->complaints().isEmpty());
        QVERIFY(!provider->targetInfo());
    }

    // Each 4-second refresh used to rewrite the whole list into both stores, unchanged or not.
    void cacheIsWrittenOnlyWhenTheReplyChanges_data()
    {
        // The operation picks the fetch, the route is scripted, the name is the cache entry's, and
        // the two replies differ.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Json>("first");
        QTest::addColumn<Json>("second");
        const Json one = Json::array({recharge(1, "0771111111", "DLG")});
        const Json two = Json::array({recharge(2, "0772222222", "DLG"), recharge(1, "0771111111", "DLG")});
        QTest::newRow("history, written later") << "history" << "history" << "rechargeHistory" << one << two;
        QTest::newRow("operators, awaited")
            << "providers" << "providers" << "providers" << Json::array({{{"provider_id", "DLG"}}})
            << Json::array({{{"provider_id", "DLG"}}, {{"provider_id", "MOB"}}});
        QTest::newRow("notices") << "banners" << "banners" << "banners"
                                 << Json::array({{{"id", 1}, {"message", "Hi"}}})
                                 << Json::array({{{"id", 1}, {"message", "Hi again"}}});
        QTest::newRow("complaints") << "complaints" << "list_complaints" << "complaints"
                                    << Json::array({{{"id", 4}, {"status", "open"}}})
                                    << Json::array({{{"id", 4}, {"status", "closed"}}});
        QTest::newRow("interface settings") << "uiSettings" << "ui_settings" << "uiSettings"
                                            << Json{{"light_category_icon_size", 40}}
                                            << Json{{"light_category_icon_size", 60}};
        QTest::newRow("target") << "target" << "get_target" << "targetInfo"
                                << Json{{"has_target", true}, {"target_amount", 1000}}
                                << Json{{"has_target", true}, {"target_amount", 2000}};
        // A null second reply clears the target, so its entry must be removed rather than written.
        QTest::newRow("target cleared") << "target" << "get_target" << "targetInfo"
                                        << Json{{"has_target", true}, {"target_amount", 1000}} << Json();
    }
    // Counts the keychain mirror's writes and removals per reply to show a cache entry is touched
    // only when the reply differs from what is held.
    void cacheIsWrittenOnlyWhenTheReplyChanges()
    {
        QFETCH(QString, operation);
        QFETCH(QString, route);
        QFETCH(QString, name);
        QFETCH(Json, first);
        QFETCH(Json, second);
        AppDataFixture f;
        auto provider = f.make();
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        // Sets the reply and then fetches it. The history runs silent and the complaints take
        // true.
        auto fetch = [&](const Json &data) {
            f.reply(route, okReply(data));
            if (operation == "history") QCoro::waitFor(provider->fetchRechargeHistory({.silent = true}));
            else if (operation == "providers") QCoro::waitFor(provider->fetchProviders());
            else if (operation == "banners") QCoro::waitFor(provider->fetchBanners());
            else if (operation == "complaints") QCoro::waitFor(provider->fetchComplaints(true));
            else if (operation == "uiSettings") QCoro::waitFor(provider->fetchUiSettings());
            else QCoro::waitFor(provider->fetchTargetInfo());
            f.waitForCacheWrites(); // writes that are not awaited
        };
        // The in-memory keychain logs each operation, so writes to its cache_ entries can be
        // counted.
        auto &secure = *f.storage.memory();
        // Returns only the writes and removals logged since the last call, and clears the log so
        // each call sees just the latest fetch.
        auto writes = [&secure] {
            QStringList out;
            for (const QString &line : secure.log)
                if (!line.startsWith("read"))
                    out << line;
            secure.log.clear();
            return out;
        };

        fetch(first);
        // The first reply writes its entry exactly once.
        QCOMPARE(writes(), QStringList{"write cache_" + name});
        // Whatever count of notifications one fetch of this route sends; the repeats below must
        // send the same.
        const int notified = int(spy.count());
        QVERIFY(notified >= 1);
        // Marked by hand: an unchanged reply must leave the file as it is.
        f.storage.setCacheFile(name, "marker");
        spy.clear();
        // Three fetches of the same reply write nothing and leave the marker in place.
        for (int i = 0; i < 3; ++i)
            fetch(first);
        QCOMPARE(writes(), QStringList());
        QCOMPARE(f.storage.cacheFile(name), QString("marker"));
        // The notifications stay where they were.
        QCOMPARE(int(spy.count()), 3 * notified);

        // A different reply is written once and replaces the marker. Fetched again it writes
        // nothing.
        fetch(second);
        // A null reply removes the entry from the keychain and the file, and a second null removes
        // nothing more.
        if (second.is_null()) {
            QCOMPARE(writes(), QStringList{"remove cache_" + name});
            QCOMPARE(f.storage.cacheFile(name), std::nullopt);
            fetch(second);
            QCOMPARE(writes(), QStringList());
            return;
        }
        QCOMPARE(writes(), QStringList{"write cache_" + name});
        QVERIFY(f.storage.cacheFile(name) != QString("marker"));
        fetch(second);
        QCOMPARE(writes(), QStringList());
    }

    // Data loaded from the cache at start counts as already written: the same replies afterwards
    // cause only reads.
    void whatTheCacheHeldAtStartIsNotWrittenAgain()
    {
        AppDataFixture f;
        // The records use a failed status, two operators, a fractional amount and an end date, so
        // the comparison covers more than default fields.
        const Json history = Json::array({recharge(1, "0771111111", "DLG", "failed"), recharge(2, "0772222222", "MOBITEL")});
        const Json target = Json{{"has_target", true}, {"target_amount", 1000}, {"achieved_amount", 250.5},
                                 {"end_date", "2025-02-01"}};
        f.reply("history", okReply(history));
        f.reply("get_target", okReply(target));
        {
            // The first holder fetches, caches and is dropped. The next one starts from what it
            // wrote.
            auto first = f.make();
            QVERIFY(QCoro::waitFor(first->fetchRechargeHistory()).ok());
            QCoro::waitFor(first->fetchTargetInfo());
            f.waitForCacheWrites();
        }
        // Cleared so that only the second holder's own keychain operations are logged.
        f.storage.memory()->log.clear();
        auto provider = f.make();
        QCOMPARE(provider->rechargeHistory().size(), 2);
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory()).ok());
        QCoro::waitFor(provider->fetchTargetInfo());
        f.waitForCacheWrites();
        // Every logged line must be a read; any write or removal fails the case and names itself.
        for (const QString &line : f.storage.memory()->log)
            QVERIFY2(line.startsWith("read"), qPrintable(line));
    }

    // A cache write that failed is made again the next time the same reply comes.
    void failedCacheWriteIsTriedAgain()
    {
        AppDataFixture f;
        f.reply("providers", okReply(Json::array({{{"provider_id", "DLG"}}})));
        auto provider = f.make();
        f.storage.breakPreferences(true);
        // The failed write prints a line starting with this text, and the case fails if it is not
        // printed.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^DEBUG: Exception in fetchProviders: could not"));
        QCoro::waitFor(provider->fetchProviders());
        // The list is shown even though it could not be cached.
        QCOMPARE(provider->providers().size(), 1);
        f.storage.breakPreferences(false);
        QCOMPARE(f.storage.cacheFile("providers"), std::nullopt);
        // The reply is the same, yet it is now written, because the failed write was not
        // remembered as done.
        QCoro::waitFor(provider->fetchProviders());
        QVERIFY(f.storage.cacheFile("providers"));
    }

    // One storage read serves the constructor's load and both explicit loads that follow it.
    void startLoadsAreOneRead()
    {
        // The holder's own load and the splash's (and the shell's) share one read.
        AppDataFixture f;
        QVERIFY(QCoro::waitFor(f.storage.storage().cacheData("rechargeHistory", Json::array({recharge(5, "0771234567", "DLG")}))));
        f.storage.memory()->log.clear();
        // Without the file, the entry is read from the keychain mirror, which logs every read. One
        // logged read is proof of one read in all.
        QFile::remove(f.storage.cacheFolder() + "/rechargeHistory.json"); // read through the mirror, which logs
        auto provider = f.make();
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        QVERIFY(QCoro::waitFor(provider->loadFromCache()).ok());
        QVERIFY(QCoro::waitFor(provider->loadFromCache()).ok());
        QCOMPARE(f.storage.memory()->log.count("read cache_rechargeHistory"), 1);
        QCOMPARE(provider->rechargeHistory().size(), 1);
        // Each call still notifies at its end.
        QCOMPARE(spy.count(), 2);
    }

    // The target is kept when a request fails and removed only when the server answers success
    // with null data.
    void targetIsClearedOnlyByASuccessfulNullReply()
    {
        AppDataFixture f;
        f.reply("get_target", okReply(Json{{"has_target", true}, {"target_amount", 2500}}));
        auto provider = f.make();
        QCoro::waitFor(provider->fetchTargetInfo());
        QCOMPARE(provider->targetInfo()->targetAmount, 2500.0);
        // The good target was also stored in the cache.
        QVERIFY(QCoro::waitFor(f.storage.storage().getCachedMapData("targetInfo")).has_value());

        f.reply("get_target", failReply());
        // The refused reply prints this line and keeps the target; the case fails if the line is
        // missing.
        QTest::ignoreMessage(QtDebugMsg, "DEBUG: fetchTargetInfo returned success: false, preserving target");
        QCoro::waitFor(provider->fetchTargetInfo());
        QVERIFY(provider->targetInfo());

        // Set as the whole reply, not through okReply, so the data key is null.
        f.reply("get_target", Json{{"success", true}, {"data", nullptr}});
        QCoro::waitFor(provider->fetchTargetInfo());
        QVERIFY(!provider->targetInfo());
        // Clearing the target also deletes its cache entry.
        QVERIFY(!QCoro::waitFor(f.storage.storage().getCachedMapData("targetInfo")).has_value());
    }

    void heartbeatSendsFiveRequestsEvenWithoutSignIn()
    {
        AppDataFixture f;
        // No stored token: the heartbeat must still run, and it sends no token.
        f.tokens.token.reset();
        auto o = f.options();
        // A short interval lets two rounds come within the wait below.
        o.heartbeatInterval = std::chrono::milliseconds(60);
        auto provider = f.make(o);
        // Ten requests means at least two rounds of the heartbeat's five.
        QTRY_VERIFY(f.server.requests().size() >= 10);
        QStringList routes = f.log();
        routes.removeDuplicates();
        // Once duplicates are removed, the rounds ask exactly these five routes, whatever order
        // the replies came in.
        QCOMPARE(sorted(routes), sorted({"banners", "notifications", "image_banners", "generate_autofund", "get_target"}));
        for (const ServerRequest &r : f.server.requests()) {
            // With no token, none goes in the query and no Authorization header is sent.
            QVERIFY(!r.queryValue("token"));
            QVERIFY(!r.hasHeader("Authorization"));
        }
        provider->release();
        QVERIFY(!provider->isHeartbeatRunning());
        // Lets requests already under way at the release arrive, so the count taken next is
        // settled.
        QVERIFY(f.waitForQuiet()); // what was under way arrives
        const qsizetype sent = f.server.requests().size();
        // 200 ms is more than three intervals of 60 ms, so a heartbeat still running would have
        // sent more.
        QTest::qWait(200);
        QCOMPARE(f.server.requests().size(), sent);
    }

    // The heartbeat and each job poll tick on sources the options give, at the options'
    // periods; a final answer stops its poll, and the end of the run the heartbeat.
    void heartbeatAndJobPollsTickOnTheGivenSources()
    {
        AppDataFixture f;
        scriptFullSync(f);
        f.reply("recharge", okReply(Json{{"jobId", 77}}));
        f.reply("ai_handler/job_status", Json{{"success", true}, {"is_final", true}, {"status", "SUCCESS"}});
        QList<QPointer<ManualTicks>> made;
        auto o = f.options();
        o.heartbeatInterval = std::chrono::milliseconds(15000);
        o.jobPollInterval = std::chrono::milliseconds(2500);
        // Every tick source the holder builds comes from this factory. It is kept through a
        // QPointer, which reads null once the source has been deleted.
        o.ticks = [&made](QObject *) {
            auto *ticks = new ManualTicks;
            made << ticks;
            return ticks;
        };
        auto provider = f.make(o);
        // Right after construction there is one source, the heartbeat's, running at the options'
        // period in milliseconds.
        QCOMPARE(made.size(), 1);
        QVERIFY(made[0]->active);
        QCOMPARE(made[0]->interval, 15000);
        QVERIFY(provider->isHeartbeatRunning());
        // Cleared so that the single tick fired next accounts for exactly five requests.
        f.server.clearRequests();
        made[0]->fire();
        QTRY_COMPARE(f.server.requests().size(), 5);
        QStringList routes = f.log();
        QCOMPARE(sorted(routes), sorted({"banners", "notifications", "image_banners", "generate_autofund", "get_target"}));

        // A job id in the reply starts a second source for its poll. The poll waits for the first
        // tick instead of asking at once.
        QCoro::waitFor(provider->submitRecharge("0771234567", "DLG", 500));
        QCOMPARE(made.size(), 2);
        QVERIFY(made[1]->active);
        QCOMPARE(made[1]->interval, 2500);
        QCOMPARE(f.count("ai_handler/job_status"), 0);
        made[1]->fire();
        QTRY_COMPARE(f.count("ai_handler/job_status"), 1);
        // The final answer stops the poll's source or deletes it. Either passes.
        QTRY_VERIFY(!made[1] || !made[1]->active);

        provider->release();
        // The release deletes the heartbeat's source.
        QVERIFY(!made[0]);
        QVERIFY(!provider->isHeartbeatRunning());
    }

    // The heartbeat asks for the deposit code only while none, or the placeholder, is held.
    void heartbeatAsksForTheCodeOnlyWhileNoneIsKnown_data()
    {
        // The placeholder "---" counts as no code, so the heartbeat keeps asking; a real code
        // stops the asking.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("keepsAsking");
        QTest::newRow("placeholder") << "---" << true;
        QTest::newRow("real code") << "TVX48213" << false;
    }
    void heartbeatAsksForTheCodeOnlyWhileNoneIsKnown()
    {
        QFETCH(QString, code);
        QFETCH(bool, keepsAsking);
        AppDataFixture f;
        f.reply("generate_autofund", okReply(Json{{"code", code.toStdString()}}));
        auto o = f.options();
        // A 50 ms interval lets several ticks pass within the waits below.
        o.heartbeatInterval = std::chrono::milliseconds(50);
        auto provider = f.make(o);
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        QTRY_COMPARE(provider->autofundCode(), std::optional<QString>(code));
        const int asked = f.count("generate_autofund");
        // At least four target requests means at least four heartbeat ticks since the code came.
        QTRY_VERIFY(f.count("get_target") >= 4);
        provider->release();
        QVERIFY(f.waitForQuiet()); // what the last ticks asked has come
        // Allowing one request more than the count read earlier covers a request already under way
        // at that moment. Only the placeholder row goes beyond it.
        QCOMPARE(f.count("generate_autofund") > asked + 1, keepsAsking);
        if (keepsAsking)
            QCOMPARE(provider->autofundCode(), std::optional<QString>("---"));
        // The code changed once; the same reply again notified nothing (the target's
        // notifications are the other ones).
        QCOMPARE(spy.count() - f.count("get_target"), 1);
    }

    // When the data object holds no code, the top-level code is used, and the number 4821 becomes
    // the text "4821".
    void autofundCodeFallsBackToTheTopLevelCode()
    {
        AppDataFixture f;
        f.reply("generate_autofund", Json{{"success", true}, {"data", Json::object()}, {"code", 4821}});
        auto provider = f.make();
        QCoro::waitFor(provider->fetchAutofundCodeSilent());
        QCOMPARE(provider->autofundCode(), std::optional<QString>("4821"));
    }

    void syncAllJoinsNineFetchesThenNotifiesOnce_data()
    {
        // Silent picks the sync's mode, succeed picks whether the routes are scripted, and the
        // last column is the expected count of notifications.
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("succeed");
        QTest::addColumn<int>("notifications");
        // Each of the nine notifies once on success, the history twice when not silent,
        // then syncAll once more.
        QTest::newRow("foreground") << false << true << 11;
        // Silent: the nine fetches notify once each, plus syncAll's own notification, giving ten.
        QTest::newRow("silent") << true << true << 10;
        // Failures: history, complaints and the target still notify.
        QTest::newRow("all failing, silent") << true << false << 4;
    }
    void syncAllJoinsNineFetchesThenNotifiesOnce()
    {
        QFETCH(bool, silent);
        QFETCH(bool, succeed);
        QFETCH(int, notifications);
        AppDataFixture f;
        if (succeed)
            scriptFullSync(f);
        auto provider = f.make();
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        // syncAll reports success even on the failing row, where no route is scripted.
        QVERIFY(QCoro::waitFor(provider->syncAll(silent)).ok());
        // Each sync route is asked exactly once.
        QCOMPARE(sorted(f.log()), sorted(syncRoutes));
        QCOMPARE(spy.count(), notifications);
        QCOMPARE(provider->isLoading(), false);
        if (succeed) {
            QCOMPARE(provider->categories().size(), 1);
            QCOMPARE(provider->providers().size(), 1);
            QCOMPARE(provider->banners().size(), 1);
            QCOMPARE(provider->notifications().size(), 1);
            QCOMPARE(provider->imageBanners().size(), 1);
            QVERIFY(provider->uiSettings());
            QVERIFY(provider->targetInfo());
        }
    }

    void syncAllReportsAnUnreadableHistoryAfterTheOthersEnd()
    {
        AppDataFixture f;
        // The history lists a phone number as a number, which makes it unreadable.
        scriptFullSync(f, Json::array({{{"phone_number", 771234567}}}));
        // The slowest of the others still ends before syncAll gives up.
        f.reply("get_target", okReply(Json{{"has_target", true}, {"target_amount", 900}}), 150);
        auto provider = f.make();
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        const DataOutcome outcome = QCoro::waitFor(provider->syncAll(true));
        QVERIFY(!outcome.ok());
        // The slow target arrived before the failure was reported.
        QVERIFY(provider->targetInfo());
        QCOMPARE(provider->targetInfo()->targetAmount, 900.0);
        // Eight fetches notified (history at its end too), no final notification.
        QCOMPARE(spy.count(), 9);
    }

    // The keyring stops answering while the agent is signed in: nothing goes out without the
    // token, the agent is told once, and what the pages show stays. Signed out, the requests
    // go out again, without a token.
    void keyringLostWhileSignedInSendsNothing()
    {
        AppDataFixture f;
        scriptFullSync(f, Json::array({recharge(7, "0771234567", "DLG")}));
        // The agent's token is in the keychain under auth_token.
        f.storage.setSecured("auth_token", "agent-token-1");
        FakeAuth auth;
        // Reads the stored token and reports a lost keyring through the fixture's toasts. The
        // lambda tells it whether the agent counts as signed in.
        StorageTokenSource stored(f.storage.storage(), &f.toasts, [&auth] { return auth.signedIn; });
        f.api.setTokenSource(&stored);
        auto provider = f.make();
        QVERIFY(QCoro::waitFor(provider->syncAll(true)).ok());
        // While the keyring answers, the stored token goes in the query.
        QCOMPARE(f.last("history")->queryValue("token"), std::optional<QString>("agent-token-1"));

        QStringList told;
        auto c = connect(&f.toasts, &ToastHub::toastRequested, this,
                         [&told](const Toast &t) { told << t.message; });
        f.server.clearRequests();
        // From now on every read of auth_token fails.
        f.storage.memory()->failReads = {"auth_token"};
        // syncAll still reports success, although none of its requests went out.
        QVERIFY(QCoro::waitFor(provider->syncAll(false)).ok());
        // A recharge is refused without being sent, and carries the lost-keyring text as its
        // message.
        const ApiReply refused(QCoro::waitFor(provider->submitRecharge("0771234567", "DLG", 500)));
        QCOMPARE(f.log(), QStringList());
        QVERIFY(!refused.success());
        QCOMPARE(refused.message(), std::optional<QString>(StorageTokenSource::lostText()));
        // Many requests were refused, yet the agent was told only once.
        QCOMPARE(told, QStringList{StorageTokenSource::lostText()});
        QCOMPARE(provider->rechargeHistory().size(), 1);
        QCOMPARE(provider->banners().size(), 1);
        QCOMPARE(provider->providers().size(), 1);
        QVERIFY(provider->targetInfo());
        QVERIFY(!provider->isLoading());

        // Once signed out, requests go out again without a token and no further toast is raised.
        auth.set(false);
        QCoro::waitFor(provider->fetchBanners());
        disconnect(c);
        QCOMPARE(f.log(), QStringList{"banners"});
        QCOMPARE(f.last("banners")->queryValue("token"), std::nullopt);
        QCOMPARE(told.size(), 1);
    }

    void tabIndexAndPullToRefresh()
    {
        AppDataFixture f;
        auto provider = f.make();
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        provider->setTabIndex(3);
        // Setting the same index again still notifies: two calls, two notifications.
        provider->setTabIndex(3);
        QCOMPARE(provider->tabIndex(), 3);
        QCOMPARE(spy.count(), 2);
        // The index is stored as given, with no bounds applied.
        provider->setTabIndex(99); // no range test
        QCOMPARE(provider->tabIndex(), 99);

        spy.clear();
        // The flag is stored and announced once, and no request is sent.
        QCoro::waitFor(provider->setForcePullToRefresh(true));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(QCoro::waitFor(f.storage.storage().isPullToRefreshEnabled()), true);
        QVERIFY(f.server.requests().isEmpty());
    }

    void lastRechargeForAnOperatorIgnoresLetterCase()
    {
        AppDataFixture f;
        // The history lists id 3, then id 2, then id 1. Ids 2 and 1 share one operator code.
        f.reply("history", okReply(Json::array({recharge(3, "0711111111", "MOBITEL"), recharge(2, "0772222222", "DLG"),
                                                recharge(1, "0773333333", "DLG")})));
        auto provider = f.make();
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory()).ok());
        // The lower-case code matches the upper-case one and returns the number of id 2, the first
        // matching record in list order.
        QCOMPARE(provider->getLastRechargeForProvider("dlg"), std::optional<QString>("0772222222"));
        // An operator with no record gives no number.
        QCOMPARE(provider->getLastRechargeForProvider("Hutch"), std::nullopt);
    }

    // ---- recharges --------------------------------------------------------------------

    void rechargeRequestLogFromSubmissionToTheFinalSync()
    {
        AppDataFixture f;
        // The sync lists job 123 as a finished record, which takes the place of the local
        // processing one.
        scriptFullSync(f, Json::array({recharge(123, "0771234567", "DLG", "success")}));
        f.reply("recharge", okReply(Json{{"jobId", 123}}));
        int polls = 0;
        // The first two polls answer PROCESSING; the third is final with SUCCESS.
        f.script("ai_handler/job_status", [&polls](const ServerRequest &) {
            ++polls;
            return ServerReply::json(Json{{"success", true}, {"is_final", polls >= 3}, {"status", polls >= 3 ? "SUCCESS" : "PROCESSING"}});
        });
        auto o = f.options();
        o.jobPollInterval = std::chrono::milliseconds(150);
        auto provider = f.make(o);
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);

        // Both tracking lines must be printed, or the case fails.
        QTest::ignoreMessage(QtDebugMsg, "DEBUG: Starting High-Speed Tracking for Job #123");
        QTest::ignoreMessage(QtDebugMsg, "DEBUG: Tracking complete. Hub Status: success. Refreshing app.");
        // The reply handed back is the server's own map.
        const Json reply = QCoro::waitFor(provider->submitRecharge("0771234567", "DLG", 500)).map();
        QCOMPARE(reply, okReply(Json{{"jobId", 123}}));
        // Two notifications by the time the submit returns, and the loading flag is already down.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(provider->isLoading(), false);
        // The processing record is built locally from the submitted number, amount and operator
        // code, with status processing. Fields the server has not sent are left empty.
        const RechargeModel &top = provider->rechargeHistory().first();
        QCOMPARE(top.id, 123);
        QCOMPARE(top.status, QString("processing"));
        QCOMPARE(top.currency, QString("LKR"));
        QCOMPARE(top.phoneNo, QString("0771234567"));
        QCOMPARE(top.amount, 500.0);
        QCOMPARE(top.provider, QString("DLG"));
        QCOMPARE(top.createdTime, QString("2025-01-15T10:20:30.123"));
        QVERIFY(!top.netDebit && !top.referenceNumber && !top.operatorName);

        const ServerRequest &sent = f.server.requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        // The body goes out in this exact key order, with the amount as a real number and a fixed
        // source.
        QCOMPARE(sent.body, QByteArray(R"({"number":"0771234567","amount":500.0,"provider_code":"DLG","source":"windows"})"));
        // The route and app id travel in the query string of one fixed path.
        QVERIFY(sent.target.startsWith("/api/index.php?endpoint=recharge&app_id="));
        QCOMPARE(sent.queryValue("token"), std::optional<QString>("agent-token-1"));

        // Polls until final, then one silent sync, then nothing more.
        QTRY_COMPARE(provider->rechargeHistory().first().status, QString("success"));
        // Four requests are the recharge and three polls; after them come the sync's routes.
        QTRY_VERIFY(f.log().size() >= 4 + syncRoutes.size());
        QTRY_COMPARE(provider->isLoading(), false);
        // 200 ms is longer than one poll interval of 150 ms, so a poll still running would show
        // up.
        QTest::qWait(200); // nothing more
        const QStringList log = f.log();
        // The recharge comes first, the three polls in order, then the sync in any order.
        QCOMPARE(log.mid(0, 4), QStringList({"recharge", "ai_handler/job_status", "ai_handler/job_status",
                                             "ai_handler/job_status"}));
        QCOMPARE(sorted(log.mid(4)), sorted(syncRoutes));
        // Polls are GET requests carrying the job id in the query.
        const ServerRequest *poll = f.last("ai_handler/job_status");
        QCOMPARE(poll->queryValue("job_id"), std::optional<QString>("123"));
        QCOMPARE(poll->method, QByteArray("GET"));
        QCOMPARE(provider->isLoading(), false);
    }

    void rechargeReplyVariants_data()
    {
        // The body is what the server returns. processingRecord says whether a local record is
        // added, returned is the reply handed back, and historyFetch says whether a history fetch
        // follows.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("processingRecord");
        QTest::addColumn<QByteArray>("returned"); // empty: the reply itself
        QTest::addColumn<bool>("historyFetch");

        // A job id given as an integer, or as text holding only digits, adds a record and starts
        // polling.
        QTest::newRow("job id as an integer") << QByteArray(R"({"success":true,"data":{"jobId":123}})") << true << QByteArray() << false;
        QTest::newRow("job id as text") << QByteArray(R"({"success":true,"message":"Queued","data":{"jobId":"123"}})") << true << QByteArray() << false;
        // Text that is not all digits, or a real number, turns the reply into a failure with a
        // fixed message.
        QTest::newRow("job id as other text") << QByteArray(R"({"success":true,"data":{"jobId":"12a"}})") << false
                                              << QByteArray(R"({"success":false,"message":"Recharge failed"})") << false;
        QTest::newRow("job id as a real") << QByteArray(R"({"success":true,"data":{"jobId":123.5}})") << false
                                          << QByteArray(R"({"success":false,"message":"Recharge failed"})") << false;
        // A success with no usable job id fetches the history instead of polling.
        QTest::newRow("no job id") << QByteArray(R"({"success":true,"data":{"balance":10}})") << false << QByteArray() << true;
        QTest::newRow("null job id") << QByteArray(R"({"success":true,"data":{"jobId":null}})") << false << QByteArray() << true;
        QTest::newRow("no data") << QByteArray(R"({"success":true,"message":"Done"})") << false << QByteArray() << true;
        // A refusal is handed back as it came, and nothing follows.
        QTest::newRow("refused") << QByteArray(R"({"success":false,"message":"Insufficient balance"})") << false << QByteArray() << false;
        // A success flag given as text counts as no success: nothing is added and nothing follows.
        QTest::newRow("success as text") << QByteArray(R"({"success":"true","data":{"jobId":5}})") << false << QByteArray() << false;
    }
    void rechargeReplyVariants()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, processingRecord);
        QFETCH(QByteArray, returned);
        QFETCH(bool, historyFetch);
        AppDataFixture f;
        f.script("recharge", [body](const ServerRequest &) { return ServerReply::text(body, "application/json"); });
        // The history takes 60 ms, so a fetch the submit starts is still loading when the submit
        // returns.
        f.reply("history", okReply(Json::array({recharge(9, "0719999999", "MOBITEL")})), 60);
        // Never final, so once polling starts it goes on for the rest of the case.
        f.reply("ai_handler/job_status", Json{{"success", true}, {"is_final", false}});
        auto provider = f.make();
        QCoro::waitFor(provider->fetchRechargeHistory());
        f.server.clearRequests();
        // The list after the first fetch, kept to show an unchanged list on the rows that add
        // nothing.
        const QList<RechargeModel> before = provider->rechargeHistory();

        const Json reply = QCoro::waitFor(provider->submitRecharge("0771234567", "DLG", 250)).map();
        // An empty returned column means the server's body itself is handed back.
        QCOMPARE(reply, Json::parse(returned.isEmpty() ? body : returned));
        QCOMPARE(provider->isLoading(), historyFetch);
        if (processingRecord) {
            QCOMPARE(provider->rechargeHistory().size(), before.size() + 1);
            QCOMPARE(provider->rechargeHistory().first().id, 123);
            QCOMPARE(provider->rechargeHistory().first().status, QString("processing"));
        } else {
            QCOMPARE(provider->rechargeHistory(), before);
        }
        // What is due has come; what is not had its time to come.
        if (processingRecord)
            QTRY_VERIFY(f.count("ai_handler/job_status") > 0);
        if (historyFetch)
            QTRY_COMPARE(f.count("history"), 1);
        QTRY_COMPARE(provider->isLoading(), false);
        // Waits longer when a poll or a fetch is due, so something that should not come has had
        // its time to come.
        QTest::qWait(processingRecord || historyFetch ? 150 : 60);
        QCOMPARE(f.count("ai_handler/job_status") > 0, processingRecord);
        QCOMPARE(f.count("history"), historyFetch ? 1 : 0);
        QCOMPARE(provider->isLoading(), false);
    }

    // Mend: a recharge or fund request written to a connection that then broke may have been
    // carried out. The agent is told so, not that it failed, and the history comes at once.
    void aChangeWithoutAnAnswerIsToldAsUnknown_data()
    {
        // The call picks the recharge or the fund request, the fault picks how the connection
        // fails, and the message is the one the agent must see.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString closed = "Network error: Connection closed by the server";
        const QString check = ". The server may have received this request: check the history before trying again.";
        // Both calls get the same four faults. Only a refused connection, which never reached a
        // server, drops the history hint.
        for (const char *call : {"recharge", "fund request"}) {
            QTest::addRow("%s, hung up", call) << call << "hang up" << closed + check;
            QTest::addRow("%s, reset", call) << call << "reset" << closed + check;
            QTest::addRow("%s, timed out", call) << call << "time-out" << "Network error: Request timed out" + check;
            QTest::addRow("%s, refused", call) << call << "refused" << "Network error: Connection refused";
        }
    }
    void aChangeWithoutAnAnswerIsToldAsUnknown()
    {
        QFETCH(QString, call);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        AppDataFixture f;
        // The route of the row's call.
        const QString endpoint = call == "recharge" ? "recharge" : "fund_request";
        // A hang-up closes without a reply, a reset cuts the reply off, and the other faults take
        // 2000 ms, well past the deadline.
        f.script(endpoint, [fault](const ServerRequest &) {
            const ServerReply done = ServerReply::json(okReply(Json{{"jobId", 77}}));
            if (fault == "hang up")
                return ServerReply::hangUp();
            if (fault == "reset")
                return done.cutByReset();
            return ServerReply(done).withDelay(2000);
        });
        f.reply("history", okReply(Json::array()));
        // A 300 ms deadline makes the 2000 ms reply a time-out.
        f.api.setDeadline(std::chrono::milliseconds(300));
        auto provider = f.make();
        // Listens to get a free address, points the app's config at it, then closes it, so every
        // connection to it is refused.
        TestServer nobody;
        if (fault == "refused") {
            QVERIFY(nobody.listen());
            AppConfig::set({nobody.baseUrl(), "482913570", "k", "r"});
            nobody.close();
        }

        // The fund request is made with an amount of 4321, a cash method and nothing for its last
        // two arguments.
        const ApiReply reply = call == "recharge"
                                   ? QCoro::waitFor(provider->submitRecharge("0771234567", "DLG", 250))
                                   : QCoro::waitFor(provider->submitFundRequest(4321, "Cash", std::nullopt, std::nullopt));
        // The reply is a failure carrying the row's message.
        QCOMPARE(reply.map(), failReply(message.toUtf8().constData()));
        const bool unknown = fault != "refused";
        // Only a request that may have been written is marked as possibly arrived.
        QCOMPARE(reply.mayHaveArrived(), unknown);
        // A refused connection never reached the scripted server, so its route was never asked.
        QCOMPARE(f.count(endpoint), unknown ? 1 : 0);
        // A request that may have arrived brings exactly one history fetch at once. The short wait
        // after it shows no second one follows.
        QTRY_COMPARE(f.count("history"), unknown ? 1 : 0);
        QTest::qWait(50);
        QCOMPARE(f.count("history"), unknown ? 1 : 0);
        if (unknown) {
            // The history asked for matches the call: recharge for a recharge, fund for a fund
            // request.
            const Json asked = f.last("history")->json();
            QCOMPARE(asked.value("type", std::string()), call == "recharge" ? "recharge" : "fund");
        }
    }

    void trackerPollsWithoutWaitingAndEndsWithOneSilentSync()
    {
        AppDataFixture f;
        scriptFullSync(f);
        int polls = 0;
        // Each reply takes longer than three ticks; only the fourth poll is final.
        f.script("ai_handler/job_status", [&polls](const ServerRequest &) {
            ++polls;
            // Replies take 150 ms, and only the fourth poll's reply is final.
            return ServerReply::json(Json{{"success", true}, {"is_final", polls == 4}}).withDelay(150);
        });
        auto provider = f.make();
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        provider->trackJobStatus(77);
        // Ticks every 40 ms while replies take 150 ms: several polls under way at once.
        QTRY_VERIFY(polls >= 3);
        // No sync has started while the polls are still answering not final.
        QVERIFY(f.count("history") == 0);
        // One sync follows the final answer.
        QTRY_COMPARE(f.count("history"), 1);
        // No tick after the final reply; polls already under way may still come back, as
        // many as a slow machine had under way.
        QVERIFY(f.waitForQuiet());
        // Polls are compared across 300 ms: none may be sent after the final reply has been
        // handled.
        const int settled = polls;
        QTest::qWait(300);
        QCOMPARE(polls, settled);
        QCOMPARE(f.count("history"), 1);
        QCOMPARE(f.count("ai_handler"), 0);           // empty assistant chat: no history fetch
        QVERIFY(!provider->isLoading());
        // A silent sync notifies ten times when every fetch succeeds, so at least ten
        // notifications came in all.
        QVERIFY(spy.count() >= 10);
    }

    // Polls under way when the job ended come back final too (a loaded machine answers
    // late): the first ends the tracking, and the app is refreshed once.
    void finalAnswersOfOverlappingPollsRefreshOnce()
    {
        AppDataFixture f;
        scriptFullSync(f);
        int polls = 0;
        f.script("ai_handler/job_status", [&polls](const ServerRequest &) {
            ++polls;
            // Every poll from the second on answers final, after 150 ms.
            return ServerReply::json(Json{{"success", true}, {"is_final", polls >= 2}}).withDelay(150);
        });
        auto provider = f.make();
        provider->trackJobStatus(78);
        // Four polls means several final answers are under way at the same time.
        QTRY_VERIFY(polls >= 4); // the second and those after it, all under way, all final
        QTRY_COMPARE(f.count("history"), 1);
        QVERIFY(f.waitForQuiet());
        // Those final answers started a single sync: one history request and one target request.
        QCOMPARE(f.count("history"), 1);
        QCOMPARE(f.count("get_target"), 1);
    }

    void severalJobsAreTrackedAtOnce()
    {
        AppDataFixture f;
        scriptFullSync(f);
        QHash<QString, int> polls;
        f.script("ai_handler/job_status", [&polls](const ServerRequest &r) {
            // Each job's polls are counted by the job id in the query.
            const QString job = r.queryValue("job_id").value_or(QString());
            const int n = ++polls[job];
            // Job 1 ends on its second poll, job 2 on its fifth.
            const bool final = (job == "1" && n == 2) || (job == "2" && n == 5);
            return ServerReply::json(Json{{"success", true}, {"is_final", final}, {"status", "done"}});
        });
        auto provider = f.make();
        provider->trackJobStatus(1);
        provider->trackJobStatus(2);
        // Two target requests are the two syncs, one for each finished job.
        QTRY_COMPARE(f.count("get_target"), 2);
        // Polls already under way when a tracker stopped may still come back (more of them
        // on a slow machine); then nothing: both stopped, job 1 well before job 2.
        QVERIFY(f.waitForQuiet());
        const QHash<QString, int> settled = polls;
        QTest::qWait(200);
        QCOMPARE(polls, settled);
        // Each job was polled at least up to its final answer, and job 1 stopped with fewer polls
        // than job 2.
        QVERIFY(polls.value("1") >= 2 && polls.value("2") >= 5);
        QVERIFY2(polls.value("1") < polls.value("2"), qPrintable(QStringLiteral("%1 and %2 polls").arg(polls.value("1")).arg(polls.value("2"))));
        // The two syncs asked for the history twice, once each.
        QCOMPARE(f.count("history"), 2);
    }

    void finalJobFetchesTheAssistantChatWhenItHasMessages()
    {
        AppDataFixture f;
        scriptFullSync(f);
        // The assistant chat holds one message.
        f.reply("ai_handler", okReply(Json::array({{{"role", "user"}, {"message", "Hi"}}})));
        f.reply("ai_handler/job_status", Json{{"success", true}, {"is_final", true}});
        auto provider = f.make();
        // Fetched first, so the holder knows the chat is not empty when the job ends.
        QVERIFY(QCoro::waitFor(provider->fetchChatHistory()).ok());
        QCOMPARE(provider->chatMessages().size(), 1);
        // Cleared so that the counts below cover only what the final job brings.
        f.server.clearRequests();
        provider->trackJobStatus(8);
        // The finished job fetches the chat once, next to the one history request of the sync.
        QTRY_COMPARE(f.count("ai_handler"), 1);
        QCOMPARE(f.count("history"), 1);
    }

    void trackerStopsWhenTheFinalSyncFails()
    {
        AppDataFixture f;
        // An id given as text and a number for the phone make the history unreadable, so the final
        // sync fails.
        scriptFullSync(f, Json::array({{{"id", "x"}, {"phone_number", 5}}}));
        f.reply("ai_handler/job_status", Json{{"success", true}, {"is_final", true}, {"status", "Failed"}});
        auto provider = f.make();
        // The failed sync prints a tracking error line; the case fails without it.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^DEBUG: Tracking error: "));
        provider->trackJobStatus(4);
        // The sync ran once, since its target request came.
        QTRY_COMPARE(f.count("get_target"), 1);
        // Polls already under way may still come (more on a slow machine); then none.
        QVERIFY(f.waitForQuiet());
        // Polls are compared across 150 ms: the failed sync still ended the tracking.
        const int polls = f.count("ai_handler/job_status");
        QTest::qWait(150);
        QCOMPARE(f.count("ai_handler/job_status"), polls);
    }

    // Every history request sends the same four keys, with null for the filters not given.
    void historyRequestsSendEveryKey()
    {
        AppDataFixture f;
        f.reply("history", okReply(Json::array()));
        auto provider = f.make();
        QCoro::waitFor(provider->fetchRechargeHistory());
        QCOMPARE(f.server.requests().last().body,
                 QByteArray(R"({"type":"recharge","from_date":null,"to_date":null,"search":null})"));
        // Given dates and a search are sent as text under the same keys.
        QCoro::waitFor(provider->fetchRechargeHistory({.fromDate = "2025-01-01", .toDate = "2025-01-31", .search = "0771"}));
        QCOMPARE(f.server.requests().last().body,
                 QByteArray(R"({"type":"recharge","from_date":"2025-01-01","to_date":"2025-01-31","search":"0771"})"));
    }

    // An unreadable history fails only after the loading flag is down, and keeps the list already
    // shown.
    void unreadableHistoryFailsAfterClearingTheFlag()
    {
        AppDataFixture f;
        f.reply("history", okReply(Json::array({recharge(1, "0771", "DLG")})));
        auto provider = f.make();
        QCoro::waitFor(provider->fetchRechargeHistory());
        // A phone number given as a number makes the reply unreadable.
        f.reply("history", okReply(Json::array({{{"phone_number", 771}}})));
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        const DataOutcome outcome = QCoro::waitFor(provider->fetchRechargeHistory());
        QVERIFY(!outcome.ok());
        QCOMPARE(provider->isLoading(), false);
        // Two notifications: the start of the fetch and its end.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(provider->rechargeHistory().size(), 1);
    }

    // Queries shorter than five characters send nothing and keep the earlier results.
    void globalSearchNeedsFiveCharacters()
    {
        AppDataFixture f;
        f.reply("history", okReply(Json::array({recharge(1, "0771234567", "DLG")})));
        auto provider = f.make();
        // Four characters report success without any request.
        QVERIFY(QCoro::waitFor(provider->searchGlobalHistory("0771", "DLG")).ok());
        QVERIFY(f.server.requests().isEmpty());
        QCoro::waitFor(provider->searchGlobalHistory("07712", "DLG"));
        QCOMPARE(f.server.requests().size(), 1);
        // A global search sends the query, global set to 1 and the operator code.
        QCOMPARE(f.server.requests().first().body,
                 QByteArray(R"({"type":"recharge","search":"07712","global":1,"provider":"DLG"})"));
        QCOMPARE(provider->globalSearchResults().size(), 1);
        QCOMPARE(provider->isLoading(), false);
        // A shorter query later keeps the old results.
        QCoro::waitFor(provider->searchGlobalHistory("07", "DLG"));
        QCOMPARE(provider->globalSearchResults().size(), 1);
        // An unreadable result list fails and keeps the earlier results.
        f.reply("history", okReply(Json::array({{{"phone_number", 771234567}}})));
        QVERIFY(!QCoro::waitFor(provider->searchGlobalHistory("077123", "DLG")).ok());
        QCOMPARE(provider->globalSearchResults().size(), 1);
    }

    // With nothing cached for the operator, the fetch shows nothing and raises the loading flag.
    // Once a list is cached, it shows at once and the flag stays down.
    void packagesShowTheCacheAtOnceThenTheFreshReply()
    {
        AppDataFixture f;
        // The reply takes 80 ms, so the state can be checked while the request is still out.
        f.reply("get_packages", okReply(Json::array({{{"package_name", "Data 1GB"}, {"amount", 199}}})), 80);
        auto provider = f.make();
        auto first = provider->fetchPackages("DLG");
        QVERIFY(provider->packages().isEmpty());
        QCOMPARE(provider->isLoading(), true);
        QCoro::waitFor(std::move(first));
        QCOMPARE(provider->packages().first().planName, QString("Data 1GB"));

        f.reply("get_packages", okReply(Json::array({{{"package_name", "Data 2GB"}, {"amount", 299}}})), 80);
        // The same operator again: the cached list shows straight away, and the fresh reply
        // replaces it when it lands.
        auto second = provider->fetchPackages("DLG");
        QCOMPARE(provider->packages().first().planName, QString("Data 1GB"));
        QCOMPARE(provider->isLoading(), false);
        QCoro::waitFor(std::move(second));
        QCOMPARE(provider->packages().first().planName, QString("Data 2GB"));
        // The request sends only the operator code.
        QCOMPARE(f.server.requests().last().body, QByteArray(R"({"provider_code":"DLG"})"));
    }

    // Mend: a slow reply for operator A must not replace operator B's packages.
    void lateReplyForAnotherOperatorOnlyFillsItsCache()
    {
        AppDataFixture f;
        f.script("get_packages", [](const ServerRequest &r) {
            // Operator A's packages take 200 ms, B's only 10 ms, so B's reply lands first.
            const bool isA = r.json().value("provider_code", "") == "A";
            Json list = Json::array({{{"package_name", isA ? "A plan" : "B plan"}}});
            return ServerReply::json(okReply(list)).withDelay(isA ? 200 : 10);
        });
        auto provider = f.make();
        // A is asked first and B second; the last one asked is the one shown.
        auto a = provider->fetchPackages("A");
        auto b = provider->fetchPackages("B");
        QCoro::waitFor(std::move(b));
        QCOMPARE(provider->packages().first().planName, QString("B plan"));
        QCoro::waitFor(std::move(a));
        // A's late reply does not replace what is shown.
        QCOMPARE(provider->packages().first().planName, QString("B plan"));
        // Both replies are still kept in the per-operator cache, each under its own code.
        QCOMPARE(provider->packageCache().value("A").first().planName, QString("A plan"));
        QCOMPARE(provider->packageCache().value("B").first().planName, QString("B plan"));
    }

    // Mend: signing out forgets everything of the agent and keeps what every agent shares,
    // and a reply to a request sent for the previous agent brings nothing back, also one that
    // lands while the sign-out clears the stores. The sign-in holder signs out as in the app:
    // the data holder's step, the stores, then the signed-out state.
    void signOutForgetsTheAgentsOwnData()
    {
        AppDataFixture f;
        scriptFullSync(f);
        f.reply("login", okReply(Json{{"token", "agent-token-1"}}));
        f.reply("get_profile", failReply());
        // A history request of type fund returns a fund request record; any other type returns a
        // recharge record.
        f.script("history", [](const ServerRequest &r) {
            const Json body = r.json();
            if (body.value("type", "") == "fund")
                return ServerReply::json(okReply(Json::array({{{"id", 8}, {"amount", 500.0}, {"status", "pending"}}})));
            return ServerReply::json(okReply(Json::array({recharge(5, "0771234567", "DLG")})));
        });
        f.reply("generate_autofund", okReply(Json{{"code", "OLD-AGENT"}}));
        f.reply("list_complaints", okReply(Json::array({{{"id", 42}, {"job_id", 7}}})));
        f.reply("transactions", okReply(Json::array({{{"amount", "-500.00"}, {"type", "debit"}}})));
        f.reply("commissions", okReply(Json::array({{{"provider_name", "Dialog"}, {"value", "2.5"}}})));
        f.reply("bank_list", okReply(Json::array({{{"bank_name", "BOC"}}})));
        f.reply("earnings", okReply(Json{{"total_earnings", "14.50"}, {"transactions", Json::array({{{"profit", "14.50"}}})}}));
        f.reply("ai_handler", okReply(Json::array({{{"role", "user"}, {"message", "Hi"}}})));
        f.reply("get_packages", okReply(Json::array({{{"package_name", "Data 1GB"}}})));
        f.reply("complaint_messages", okReply(Json::array({{{"id", 1}, {"role", "user"}, {"message", "No credit"}}})));
        auto provider = f.make();
        // Stops the heartbeat, so the request counts below come only from the calls made here.
        provider->release();
        AuthProvider auth(f.storage.storage(), &f.api);
        AppDataProvider *holder = provider.get();
        // The holder's own step runs inside the sign-out, before the stores are cleared.
        auth.setBeforeSignOut(holder, [holder] { return holder->beforeSignOut(); });
        // Followed after signing in this time, so what the sign-out clears can be checked.
        QVERIFY(QCoro::waitFor(auth.login("demo", "secret", true)));
        provider->followSignIn(&auth);
        // Every list of the agent is filled, including the active complaint, its thread and the
        // tab index.
        QVERIFY(QCoro::waitFor(provider->syncAll(true)).ok());
        QVERIFY(QCoro::waitFor(provider->fetchFundHistory()).ok());
        QVERIFY(QCoro::waitFor(provider->fetchTransactions()).ok());
        QVERIFY(QCoro::waitFor(provider->fetchCommissions()).ok());
        QVERIFY(QCoro::waitFor(provider->fetchBanks()).ok());
        QVERIFY(QCoro::waitFor(provider->fetchEarnings({.period = "today"})).ok());
        QVERIFY(QCoro::waitFor(provider->fetchChatHistory()).ok());
        QVERIFY(QCoro::waitFor(provider->searchGlobalHistory("07712", "DLG")).ok());
        QCoro::waitFor(provider->fetchAutofundCodeSilent());
        QCoro::waitFor(provider->fetchPackages("DLG"));
        provider->setActiveComplaint(provider->complaints().first());
        QCoro::waitFor(provider->fetchComplaintMessages(42));
        provider->setTabIndex(12);
        // Sizes of the eleven lists that belong to the signed-in agent.
        const auto agentsOwn = [&] {
            return QList<qsizetype>{provider->rechargeHistory().size(), provider->fundHistory().size(),
                                    provider->transactions().size(), provider->commissions().size(),
                                    provider->bankAccounts().size(), provider->notifications().size(),
                                    provider->chatMessages().size(), provider->globalSearchResults().size(),
                                    provider->complaints().size(), provider->complaintMessages().size(),
                                    provider->earningTransactions().size()};
        };
        // All eleven hold something before the sign-out.
        QVERIFY(!agentsOwn().contains(0));
        QVERIFY(provider->targetInfo() && provider->activeComplaint());
        QCOMPARE(provider->autofundCode(), std::optional<QString>("OLD-AGENT"));

        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        QCoro::waitFor(auth.logout());
        // The sign-out notifies once.
        QCOMPARE(spy.count(), 1);
        // Compares against a list of eleven zeros.
        QCOMPARE(agentsOwn(), QList<qsizetype>(agentsOwn().size(), 0));
        QVERIFY(!provider->targetInfo());
        QVERIFY(!provider->activeComplaint());
        QVERIFY(!provider->autofundCode());
        QCOMPARE(provider->totalEarnings(), 0.0);
        // What every agent shares stays, and so does the page shown.
        QCOMPARE(provider->categories().size(), 1);
        QCOMPARE(provider->providers().size(), 1);
        QCOMPARE(provider->banners().size(), 1);
        QCOMPARE(provider->imageBanners().size(), 1);
        QVERIFY(provider->uiSettings());
        QCOMPARE(provider->packages().size(), 1);
        QCOMPARE(provider->tabIndex(), 12);

        // The next agent signs in; the old token's replies to requests still under way when
        // they sign out again land while the keychain deletes the stored values one by one:
        // they set nothing and write nothing.
        QVERIFY(QCoro::waitFor(auth.login("demo", "secret", true)));
        // These three replies take 150 ms, so they land while the next sign-out is under way.
        f.reply("generate_autofund", okReply(Json{{"code", "OLD-AGENT"}}), 150);
        f.reply("get_target", okReply(Json{{"has_target", true}, {"target_amount", 900}}), 150);
        f.reply("history", okReply(Json::array({recharge(6, "0777777777", "DLG")})), 150);
        QCoro::Task<> lateCode = provider->fetchAutofundCodeSilent();
        QCoro::Task<> lateTarget = provider->fetchTargetInfo();
        QCoro::Task<DataOutcome> lateHistory = provider->fetchRechargeHistory({.silent = true});
        // The second code request: the first came earlier, this one from lateCode.
        QTRY_COMPARE(f.count("generate_autofund"), 2);
        // The fourth history request: the sync's, the fund history's, the search's, then this late
        // one.
        QTRY_COMPARE(f.count("history"), 4);
        // Parks the keychain's deletions so the sign-out stops partway.
        const auto keychain = std::make_shared<HeldStore>(f.storage.secure());
        f.storage.preferencesStore()->setSecure(keychain);
        keychain->holdDeletes = true;
        spy.clear();
        QCoro::Task<> signingOut = auth.logout();
        // One deletion is parked. The cache files are already gone while the keychain deletes
        // wait.
        QTRY_COMPARE(keychain->waiting, 1); // the cache files are gone, the keychain deletes wait
        // All three late replies land during the paused sign-out.
        QTRY_VERIFY(lateCode.isReady() && lateTarget.isReady() && lateHistory.isReady());
        // Waits for any write still pending, so a late write that should not happen would show up
        // below.
        f.waitForCacheWrites(); // a detached one would have ended
        keychain->release();
        // The sign-out ends as soon as the deletions are released.
        QVERIFY(signingOut.isReady());
        QVERIFY(!auth.isAuthenticated());
        // The late history reports success, yet it sets nothing and writes nothing.
        QVERIFY(QCoro::waitFor(std::move(lateHistory)).ok());
        QVERIFY(!provider->autofundCode());
        QVERIFY(!provider->targetInfo());
        QVERIFY(provider->rechargeHistory().isEmpty());
        QVERIFY(!QCoro::waitFor(f.storage.storage().getCachedData("rechargeHistory")));
        QVERIFY(!QCoro::waitFor(f.storage.storage().getCachedMapData("targetInfo")));
        // The target's and the history's own end and the sign-out's; nothing for the code.
        QCOMPARE(spy.count(), 3);

        // After the next sign-in, that agent's own code is accepted.
        QVERIFY(QCoro::waitFor(auth.login("demo", "secret", true)));
        f.reply("generate_autofund", okReply(Json{{"code", "NEW-AGENT"}}));
        QCoro::waitFor(provider->fetchAutofundCodeSilent());
        QCOMPARE(provider->autofundCode(), std::optional<QString>("NEW-AGENT"));
    }

    // The release at the end of the run stops the heartbeat only; the holder then goes while a
    // job is tracked, a poll is on its way (it answers "final") and a refresh waits for its
    // history: no crash, no poll after it, nothing written after it.
    void detachedWorkEndsSafelyWhenTheHolderGoes()
    {
        AppDataFixture f;
        scriptFullSync(f);
        // The history takes 150 ms, so the detached sync is still waiting for it when the holder
        // goes.
        f.reply("history", okReply(Json::array({recharge(3, "0771234567", "DLG")})), 150);
        f.reply("ai_handler/job_status", Json{{"success", true}, {"is_final", false}});
        auto provider = f.make();
        // The release stops only the heartbeat; the job tracking below keeps polling.
        provider->release();
        provider->trackJobStatus(3);
        QTRY_VERIFY(f.count("ai_handler/job_status") >= 2); // tracked on after the release
        // From here polls answer final, after 100 ms.
        f.reply("ai_handler/job_status", Json{{"success", true}, {"is_final", true}}, 100);
        // Detached, so nothing awaits the sync when the holder goes.
        Tasks::detach(provider->syncAll(), "syncAll");
        const int polls = f.count("ai_handler/job_status");
        // Waits until a poll after the switch to final is out and the sync's requests have gone.
        QTRY_VERIFY(f.count("ai_handler/job_status") > polls && f.server.requests().size() >= 9);
        // Destroys the holder while a poll and the sync's history are still under way.
        provider.reset();
        // What was already on its way when the holder went may still land (a loaded machine
        // delays it); after that, nothing more comes: a holder still polling never goes quiet.
        qsizetype sent = f.server.requests().size();
        bool quiet = false;
        for (int round = 0; round < 10 && !quiet; ++round) {
            QTest::qWait(300);
            const qsizetype now = f.server.requests().size();
            quiet = now == sent;
            sent = now;
        }
        QVERIFY(quiet);
        QTest::qWait(300);
        QCOMPARE(f.server.requests().size(), sent);
        // The late history reply came after the holder was gone and wrote nothing to the cache.
        QVERIFY(!QCoro::waitFor(f.storage.storage().getCachedData("rechargeHistory")));
    }

    // The local processing record shows a recharge until the server lists it; it is never
    // written to the cache, so a restart shows only what the server listed.
    void processingRecordNeverReachesTheCache()
    {
        // The processing record shown after a submit is kept out of the cache: the cache and a
        // later restart hold only what the server listed.
        AppDataFixture f;
        f.reply("history", okReply(Json::array({recharge(9, "0719999999", "MOBITEL")})));
        f.reply("recharge", okReply(Json{{"jobId", 123}}));
        f.reply("ai_handler/job_status", Json{{"success", true}, {"is_final", false}});
        auto provider = f.make();
        QVERIFY(QCoro::waitFor(provider->fetchRechargeHistory()).ok());
        // The server's one record is cached before the submit.
        QTRY_VERIFY(QCoro::waitFor(f.storage.storage().getCachedData("rechargeHistory")).has_value());

        QCoro::waitFor(provider->submitRecharge("0771234567", "DLG", 500));
        // The processing record is on top of the server's one.
        QCOMPARE(provider->rechargeHistory().size(), 2);
        QCOMPARE(provider->rechargeHistory().first().status, QString("processing"));
        // The polls keep running; they never answer final.
        QTRY_VERIFY(f.count("ai_handler/job_status") >= 2);
        const auto cached = QCoro::waitFor(f.storage.storage().getCachedData("rechargeHistory"));
        // The cache still holds the single record with id 9.
        QCOMPARE(cached->size(), size_t(1));
        QCOMPARE((*cached)[0].value("id", 0), 9);
        provider.reset();
        // A new holder built from the same storage shows only the server's record.
        const auto restarted = f.make();
        QCOMPARE(restarted->rechargeHistory().size(), 1);
        QCOMPARE(restarted->rechargeHistory().first().id, 9);
    }
};

// Runs the suite with a core application and no GUI. The moc include supplies the meta-object for
// the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestAppDataProvider)
#include "tst_app_data_provider.moc"
