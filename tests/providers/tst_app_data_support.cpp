// Complaints, their chat and the assistant in the app data holder, against a scripted back
// office: the requests, the empty-complaint clean-up, optimistic sends and the reply keys.
#include "app_data_fixture.h"
#include "providers/auth_provider.h"
#include "services/storage_token_source.h"
#include "support/fake_auth.h"
#include "support/waits.h"

namespace {

// Builds one complaint record as the back office sends it, with job_id set to ten times the id, so
// complaint 42 belongs to job 420, the job that the createComplaint(420) calls below raise.
Json complaint(qint64 id, const char *status = "open", const char *updated = "2025-01-10T09:00:00")
{
    return Json{{"id", id}, {"job_id", id * 10}, {"status", status}, {"created_at", "2025-01-10T09:00:00"},
                {"updated_at", updated}, {"phone_number", "0771234567"}, {"amount", 500.0}, {"provider", "DIA"}};
}

// Builds one chat message record; only the id, role and text vary between calls, and the timestamp
// is the same for every message.
Json message(qint64 id, const char *role, const char *text)
{
    return Json{{"id", id}, {"role", role}, {"message", text}, {"created_at", "2025-01-10T09:00:00"}};
}

// Lets a test start a coroutine without blocking on it and then poll the flag with QTRY_VERIFY,
// while the event loop keeps serving the fake server.
QCoro::Task<> markWhenDone(QCoro::Task<> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

// Turns the list into id strings, so that both the order and the membership of complaints can be
// checked against a QStringList in a single QCOMPARE.
QStringList ids(const QList<ComplaintModel> &list)
{
    QStringList out;
    for (const ComplaintModel &c : list)
        out.append(QString::number(c.id));
    return out;
}

} // namespace

// Each slot builds its own AppDataFixture, so scripted replies, recorded requests and the holder's
// state never carry over from one test or data row to the next.
class TestAppDataSupport : public QObject {
    Q_OBJECT

    // A holder with complaints 41 and 42 listed and 42 raised and shown on page 12.
    std::unique_ptr<AppDataProvider> onComplaintChat(AppDataFixture &f)
    {
        // Complaint 41 is listed first, so complaints().constFirst() in the clean-up test is
        // always 41.
        f.reply("list_complaints", okReply(Json::array({complaint(41), complaint(42)})));
        // The created complaint is 42, which is already listed, so it replaces the listed entry in
        // place instead of adding a third one.
        f.reply("create_complaint", okReply(complaint(42)));
        // The delete is answered in advance, so the clean-up tests only have to count the requests
        // and check their bodies.
        f.reply("delete_complaint", okReply(nullptr));
        auto provider = f.make();
        QCoro::waitFor(provider->fetchComplaints());
        const auto created = QCoro::waitFor(provider->createComplaint(420));
        // qFatal stops the whole run, because QVERIFY expands to a plain return and cannot be used
        // in a function that returns a value.
        if (!created)
            qFatal("no complaint");
        provider->setActiveComplaint(*created);
        provider->setTabIndex(12);
        // The set-up requests are cleared, so the counts and last() lookups in the callers see
        // only what the test itself causes.
        f.server.clearRequests();
        return provider;
    }

private slots:
    // The holder's debug lines this suite expects are off by default.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tovix.*.debug=true")); }

    void requestBodies()
    {
        AppDataFixture f;
        // Only the send route gets a reply here; the other routes are checked for what was sent,
        // not for what came back.
        f.reply("send_complaint_message", okReply(message(900, "user", "Hello")));
        auto provider = f.make();
        QCoro::waitFor(provider->createComplaint(88120));
        // The bodies are compared byte for byte, so the key order and the compact JSON form are
        // part of what is checked.
        QCOMPARE(f.last("create_complaint")->body, QByteArray(R"({"job_id":88120})"));
        QCoro::waitFor(provider->sendComplaintMessage(42, "Hello"));
        QCOMPARE(f.last("send_complaint_message")->body, QByteArray(R"({"complaint_id":42,"message":"Hello"})"));
        QCoro::waitFor(provider->fetchComplaintMessages(42));
        // Messages are read with a GET whose complaint id travels in the query string, not in a
        // body.
        QCOMPARE(f.last("complaint_messages")->queryValue("complaint_id"), std::optional<QString>("42"));
        QCOMPARE(f.last("complaint_messages")->method, QByteArray("GET"));
        QCoro::waitFor(provider->sendChatMessage("What is my balance?"));
        // The assistant request is found by position: create, send and messages came first as
        // requests 0 to 2, so the chat send is request 3.
        QCOMPARE(f.server.requests().at(3).body, QByteArray(R"({"message":"What is my balance?"})"));
    }

    void fileMessageIsAnUploadShownAsAnAttachment()
    {
        AppDataFixture f;
        QTemporaryDir dir;
        // The .m4a name decides the upload's part type, checked as audio/mp4 below.
        const QString path = dir.filePath("voice.m4a");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("audio-bytes");
        file.close();
        // The reply is delayed by 100 ms, so the optimistic local message can be inspected before
        // the server's copy replaces it.
        f.reply("send_complaint_message", okReply(message(901, "user", "")), 100);
        auto provider = f.make();
        auto sending = provider->sendComplaintMessage(42, "", path);
        // The optimistic entry is appended at once, before the send is awaited.
        const ComplaintMessageModel local = provider->getComplaintMessages(42).last();
        // An empty text with a file is shown under a placeholder text, and fileLink "local" marks
        // the entry as not yet uploaded.
        QCOMPARE(local.message, QString("File attachment"));
        QCOMPARE(local.fileLink, std::optional<QString>("local"));
        QCOMPARE(local.attachmentKind, std::optional<QString>("image"));
        QCOMPARE(local.role, QString("user"));
        // The local timestamp comes from the fixture's clock, which stands still, so the value is
        // fixed.
        QCOMPARE(local.createdTime, QString("2025-01-15T10:20:30.123"));
        QVERIFY(QCoro::waitFor(std::move(sending)).sent());

        const ServerRequest &sent = f.server.requests().first();
        const auto parts = parseMultipart(sent);
        QVERIFY(parts);
        // Exactly three parts go out, in this order; the empty message text still travels as its
        // own part.
        QCOMPARE(parts->size(), 3);
        QCOMPARE(parts->at(0).name, QByteArray("complaint_id"));
        QCOMPARE(parts->at(0).data, QByteArray("42"));
        QCOMPARE(parts->at(1).name, QByteArray("message"));
        QCOMPARE(parts->at(1).data, QByteArray(""));
        QCOMPARE(parts->at(2).name, QByteArray("file"));
        QCOMPARE(parts->at(2).contentType, QByteArray("audio/mp4"));
        // Once the reply lands, the local entry is replaced by the server's message with id 901.
        QCOMPARE(provider->getComplaintMessages(42).last().id, 901);
    }

    void emptyMessageIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file");
        // A QString() cell is null, which the test turns into no path at all; an empty string cell
        // is a path that is present but empty.
        QTest::newRow("spaces") << "   " << QString();
        QTest::newRow("nothing") << "" << QString();
        // A blank text with an empty, non-null path is still refused: an empty path does not count
        // as an attachment.
        QTest::newRow("empty file path") << " " << "";
    }
    void emptyMessageIsRefusedAtOnce()
    {
        QFETCH(QString, text);
        QFETCH(QString, file);
        AppDataFixture f;
        auto provider = f.make();
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        // Only a null cell maps to nullopt, so rows one and two pass no file and row three passes
        // the empty path "".
        const std::optional<QString> path = file.isNull() ? std::nullopt : std::optional<QString>(file);
        // The refusal returns at once, with no notification, no request and no optimistic entry.
        QCOMPARE(QCoro::waitFor(provider->sendComplaintMessage(42, text, path)).failure, QString("Nothing to send"));
        QCOMPARE(spy.count(), 0);
        QVERIFY(f.server.requests().isEmpty());
        QVERIFY(provider->getComplaintMessages(42).isEmpty());
        // Reading the thread of 42 returns an empty list without storing an entry for 42 in the
        // map.
        QVERIFY(provider->complaintMessages().isEmpty()); // the empty list is not stored
    }

    void sendReopensAClosedComplaintAndMovesItToTheTop_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("sent") << true;
        QTest::newRow("refused") << false;
    }
    void sendReopensAClosedComplaintAndMovesItToTheTop()
    {
        QFETCH(bool, accepted);
        AppDataFixture f;
        // Complaint 50 is newer and comes first; 42 is closed and second, so moving it to the top
        // is visible.
        f.reply("list_complaints", okReply(Json::array({complaint(50, "open", "2025-01-12T08:00:00"),
                                                        complaint(42, "closed", "2025-01-11T08:00:00")})));
        // Both rows expect the same list changes, so the reopening and the move to the top happen
        // locally before the reply, whatever the reply says.
        f.reply("send_complaint_message", accepted ? okReply(message(777, "user", "Still no credit")) : failReply());
        auto provider = f.make();
        QCoro::waitFor(provider->fetchComplaints());
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);

        const SendOutcome outcome = QCoro::waitFor(provider->sendComplaintMessage(42, "Still no credit"));
        QCOMPARE(outcome.sent(), accepted);
        // Two notifications in both rows: one for the optimistic change and one when the reply is
        // handled.
        QCOMPARE(spy.count(), 2);
        // The order flips from 50, 42 to 42, 50.
        QCOMPARE(ids(provider->complaints()), QStringList({"42", "50"}));
        const ComplaintModel &top = provider->complaints().first();
        QCOMPARE(top.status, QString("open"));
        QCOMPARE(top.lastMessage, QString("Still no credit"));
        // The update time and the last-message stamp both take the local clock, not the server's
        // complaint time.
        QCOMPARE(top.updatedTime, QString("2025-01-15T10:20:30.123"));
        QCOMPARE(top.lastMessageStamp, QString("2025-01-15T10:20:30.123"));
        const auto thread = provider->getComplaintMessages(42);
        // When accepted, the thread holds only the server's message 777 in place of the local
        // entry; when refused, the local entry is dropped and the thread is left empty.
        if (accepted) {
            QCOMPARE(thread.size(), 1);
            QCOMPARE(thread.first().id, 777);
        } else {
            QVERIFY(thread.isEmpty());
        }
    }

    // Mend: two sends in the same millisecond keep apart, so each reply replaces its own.
    void sendsInTheSameMillisecondGetTheirOwnIds()
    {
        AppDataFixture f;
        // Replies are chosen by message text: "first" is refused after 150 ms and "second" is
        // confirmed after 10 ms, so the replies come back in the opposite order to the sends.
        f.script("send_complaint_message", [](const ServerRequest &r) {
            const QString text = QString::fromStdString(r.json().value("message", ""));
            const bool first = text == "first";
            return ServerReply::json(first ? failReply() : okReply(message(1002, "user", "second")))
                .withDelay(first ? 150 : 10);
        });
        // With the clock standing still, both local entries carry the same timestamp, so their ids
        // cannot be derived from time alone and must still differ.
        auto provider = f.make(); // the clock stands still
        auto one = provider->sendComplaintMessage(42, "first");
        auto two = provider->sendComplaintMessage(42, "second");
        const auto thread = provider->getComplaintMessages(42);
        QCOMPARE(thread.size(), 2);
        QVERIFY(thread.at(0).id != thread.at(1).id);
        // The second send is awaited first because its reply lands first; it must replace only its
        // own entry.
        QVERIFY(QCoro::waitFor(std::move(two)).sent());
        QVERIFY(!QCoro::waitFor(std::move(one)).sent());
        // The refused first message went, the confirmed second one stays.
        const auto after = provider->getComplaintMessages(42);
        // One entry is left: the refused first send removed its own entry and nothing else.
        QCOMPARE(after.size(), 1);
        QCOMPARE(after.first().id, 1002);
        QCOMPARE(after.first().message, QString("second"));
    }

    void messagesLoadPerComplaint()
    {
        AppDataFixture f;
        f.reply("complaint_messages", okReply(Json::array({message(1, "support", "Hello"), message(2, "user", "Hi")})));
        auto provider = f.make();
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        QCoro::waitFor(provider->fetchComplaintMessages(42));
        QCOMPARE(provider->getComplaintMessages(42).size(), 2);
        // Threads are kept per complaint id, and a fetch for 42 leaves 43 empty.
        QVERIFY(provider->getComplaintMessages(43).isEmpty());
        // A role given as a number makes the record unreadable, and the fetch logs an error
        // instead of storing anything.
        f.reply("complaint_messages", okReply(Json::array({{{"id", 3}, {"role", 9}}})));
        // Declares the expected debug line in advance, so it is matched by its prefix instead of
        // being printed.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error fetching complaint messages: "));
        QCoro::waitFor(provider->fetchComplaintMessages(42));
        f.reply("complaint_messages", failReply());
        QCoro::waitFor(provider->fetchComplaintMessages(42));
        // Neither the unreadable reply nor the refused one clears the two messages that were
        // loaded before.
        QCOMPARE(provider->getComplaintMessages(42).size(), 2);
        // Three fetches give three notifications, including the two that failed.
        QCOMPARE(spy.count(), 3); // every fetch notifies
        QVERIFY(!provider->isLoading());
    }

    void createComplaintReplacesTheSameComplaintInPlace()
    {
        AppDataFixture f;
        f.reply("list_complaints", okReply(Json::array({complaint(41), complaint(42), complaint(43)})));
        auto provider = f.make();
        QCoro::waitFor(provider->fetchComplaints());
        Json again = complaint(42, "in_progress");
        // A success reply that reports an already open complaint still carries its record, and
        // that record replaces complaint 42 at index 1 without changing its position.
        f.reply("create_complaint", Json{{"success", true}, {"message", "A complaint is already open"}, {"data", again}});
        const auto existing = QCoro::waitFor(provider->createComplaint(420));
        QVERIFY(existing);
        QCOMPARE(ids(provider->complaints()), QStringList({"41", "42", "43"}));
        QCOMPARE(provider->complaints().at(1).status, QString("in_progress"));

        f.reply("create_complaint", okReply(complaint(44)));
        QCoro::waitFor(provider->createComplaint(440));
        // A complaint id that is not yet listed is put at the front of the list.
        QCOMPARE(ids(provider->complaints()), QStringList({"44", "41", "42", "43"}));

        f.reply("create_complaint", failReply("Recharge not found"));
        // A refused create returns nullopt and leaves the list at four entries.
        QCOMPARE(QCoro::waitFor(provider->createComplaint(1)), std::nullopt);
        QCOMPARE(provider->complaints().size(), 4);
    }

    // The empty-complaint clean-up and its three guards.
    void cleanUpOfAnEmptyComplaint_data()
    {
        // The other values are "support", a greeting only; "empty", a loaded but empty thread; and
        // "user", a greeting followed by the agent's message.
        QTest::addColumn<QString>("messages"); // "none": never loaded
        QTest::addColumn<QString>("leave");    // "tab11", "tab12", "other", "same"
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("notifications");
        // A complaint is deleted only when its thread was loaded and holds no user message, and
        // the agent then leaves page 12 or picks another complaint; a deletion adds a second
        // notification.
        QTest::newRow("greeting only, leaving the page") << "support" << "tab11" << true << 2;
        QTest::newRow("greeting only, another complaint") << "support" << "other" << true << 2;
        QTest::newRow("loaded but empty, leaving") << "empty" << "tab11" << true << 2;
        QTest::newRow("never loaded") << "none" << "tab11" << false << 1;
        QTest::newRow("the agent wrote") << "user" << "tab11" << false << 1;
        // Picking the same complaint again, or setting page 12 again, is not leaving, so nothing
        // is deleted.
        QTest::newRow("the same complaint again") << "support" << "same" << false << 1;
        QTest::newRow("page 12 again") << "support" << "tab12" << false << 1;
    }
    void cleanUpOfAnEmptyComplaint()
    {
        QFETCH(QString, messages);
        QFETCH(QString, leave);
        QFETCH(bool, deleted);
        QFETCH(int, notifications);
        AppDataFixture f;
        auto provider = onComplaintChat(f);
        if (messages != "none") {
            Json thread = Json::array();
            if (messages == "support" || messages == "user")
                thread.push_back(message(1, "support", "Hello! Please tell us what went wrong."));
            if (messages == "user")
                thread.push_back(message(2, "user", "No credit"));
            f.reply("complaint_messages", okReply(thread));
            QCoro::waitFor(provider->fetchComplaintMessages(42));
            // The fetch request is cleared, so the delete count below starts from zero.
            f.server.clearRequests();
        }
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        // Taken before leaving, because a deletion changes the list.
        const ComplaintModel other = provider->complaints().constFirst(); // complaint 41
        if (deleted)
            QTest::ignoreMessage(QtDebugMsg, "DEBUG: Complaint #42 is empty (no user messages). Cleaning up/deleting.");
        if (leave == "tab11")
            provider->setTabIndex(11);
        else if (leave == "tab12")
            provider->setTabIndex(12);
        else if (leave == "other")
            provider->setActiveComplaint(other);
        else
            provider->setActiveComplaint(*provider->activeComplaint());

        // The local part is done by the time the call returns.
        QCOMPARE(spy.count(), notifications);
        // The local removal is checked at once; only the server delete is waited for.
        QCOMPARE(ids(provider->complaints()).contains("42"), !deleted);
        if (deleted) {
            QVERIFY(!provider->complaintMessages().contains(42));
            // Switching to another complaint leaves that complaint active, while leaving the page
            // clears the active complaint.
            if (leave == "other")
                QCOMPARE(provider->activeComplaint()->id, other.id);
            else
                QVERIFY(!provider->activeComplaint());
            // QTRY is needed because the delete request is sent after the call has already
            // returned.
            QTRY_COMPARE(f.count("delete_complaint"), 1);
            // The delete names the complaint in a JSON body.
            QCOMPARE(f.last("delete_complaint")->body, QByteArray(R"({"complaint_id":42})"));
        } else {
            QVERIFY(provider->activeComplaint());
            // The 50 ms wait gives a wrongly started delete time to reach the server before the
            // count is checked.
            QTest::qWait(50);
            QCOMPARE(f.count("delete_complaint"), 0);
        }
    }

    void assistantReplyKeys_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("answer"); // empty: none appended
        QTest::addColumn<bool>("historyFetch");
        QTest::addColumn<bool>("tracker");
        // These rows show that reply wins over text, that a null value falls through to the next
        // key, and that a number is turned into text.
        QTest::newRow("bot_message") << QByteArray(R"({"success":true,"bot_message":"Balance is Rs. 10.00"})") << "Balance is Rs. 10.00" << false << false;
        QTest::newRow("reply") << QByteArray(R"({"success":true,"reply":"From reply"})") << "From reply" << false << false;
        QTest::newRow("response") << QByteArray(R"({"success":true,"response":"From response"})") << "From response" << false << false;
        QTest::newRow("text") << QByteArray(R"({"success":true,"text":"From text"})") << "From text" << false << false;
        QTest::newRow("first key wins") << QByteArray(R"({"success":true,"text":"late","reply":"early"})") << "early" << false << false;
        QTest::newRow("null skips to the next") << QByteArray(R"({"success":true,"bot_message":null,"response":"next"})") << "next" << false << false;
        QTest::newRow("a number as text") << QByteArray(R"({"success":true,"bot_message":42})") << "42" << false << false;
        // An empty or missing answer adds no bot message; the history is fetched instead.
        QTest::newRow("empty answer") << QByteArray(R"({"success":true,"bot_message":""})") << "" << true << false;
        QTest::newRow("no answer") << QByteArray(R"({"success":true})") << "" << true << false;
        // A queued_job_id, whether a number or numeric text, starts the job tracker, whether or
        // not an answer came with it.
        QTest::newRow("queued, no answer") << QByteArray(R"({"success":true,"queued_job_id":700001})") << "" << true << true;
        QTest::newRow("queued as text, with answer") << QByteArray(R"({"success":true,"queued_job_id":"700002","bot_message":"Checking"})") << "Checking" << false << true;
        // A queued id that is not a number makes the whole reply unused: no tracker and no answer,
        // even with bot_message set, and the history is fetched.
        QTest::newRow("queued id not a number") << QByteArray(R"({"success":true,"queued_job_id":"soon","bot_message":"x"})") << "" << true << false;
        // A refused or unreadable send also falls back to fetching the history.
        QTest::newRow("refused") << QByteArray(R"({"success":false,"bot_message":"ignored"})") << "" << true << false;
        QTest::newRow("not JSON") << QByteArray("<html>") << "" << true << false;
    }
    void assistantReplyKeys()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, answer);
        QFETCH(bool, historyFetch);
        QFETCH(bool, tracker);
        AppDataFixture f;
        // POST returns the raw row body under a JSON content type; GET is the history read, which
        // holds a single user message.
        f.script("ai_handler", [body](const ServerRequest &r) {
            if (r.method == "POST")
                return ServerReply::text(body, "application/json");
            return ServerReply::json(okReply(Json::array({{{"role", "user"}, {"message", "from history"}}})));
        });
        // The job status is never final, so a started tracker keeps polling through the waits
        // below.
        f.reply("ai_handler/job_status", Json{{"success", true}, {"is_final", false}});
        auto provider = f.make();
        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        const SendOutcome outcome = QCoro::waitFor(provider->sendChatMessage("Check my last recharge"));
        // A refused or unreadable send is told as not sent; the history read after it is sound.
        QCOMPARE(outcome.sent(), QTest::currentDataTag() != QByteArray("refused")
                                     && QTest::currentDataTag() != QByteArray("not JSON"));
        // In every row, the history read that may follow the send is answered well.
        QVERIFY(outcome.reload.ok());
        QVERIFY(!provider->isAiTyping());
        QVERIFY(!provider->isLoading());

        // Counts history reads, the GETs on the assistant route, apart from the POST of the send
        // itself.
        const int gets = int(std::count_if(f.server.requests().begin(), f.server.requests().end(), [](const ServerRequest &r) {
            return routeOf(r) == "ai_handler" && r.method == "GET";
        }));
        QCOMPARE(gets, historyFetch ? 1 : 0);
        // Typing on and off, plus the history fetch's own two.
        QCOMPARE(spy.count(), historyFetch ? 4 : 2);
        if (historyFetch) {
            // A history fetch replaces the local chat with the server's one message.
            QCOMPARE(provider->chatMessages().size(), 1);
            QCOMPARE(provider->chatMessages().first().message, QString("from history"));
        } else {
            // Without a fetch, the chat keeps the local user message followed by the bot answer,
            // empty or not.
            QCOMPARE(provider->chatMessages().size(), 2);
            QCOMPARE(provider->chatMessages().at(0).role, QString("user"));
            QCOMPARE(provider->chatMessages().at(0).message, QString("Check my last recharge"));
            QCOMPARE(provider->chatMessages().at(1).role, QString("bot"));
            QCOMPARE(provider->chatMessages().at(1).message, answer);
        }
        if (tracker)
            QTRY_VERIFY(f.count("ai_handler/job_status") > 0);
        // After 120 ms, a tracker started by mistake would have polled, so rows without a tracker
        // can be checked for zero polls.
        QTest::qWait(120);
        QCOMPARE(f.count("ai_handler/job_status") > 0, tracker);
    }

    void queuedAnswerArrivesThroughTheTrackerAndTheHistory()
    {
        AppDataFixture f;
        // Scripts the routes that the tracker's sync requests, which get_target below counts.
        scriptFullSync(f);
        int historyFetches = 0;
        f.script("ai_handler", [&historyFetches](const ServerRequest &r) {
            if (r.method == "POST")
                return ServerReply::json(Json{{"success", true}, {"queued_job_id", 700009}});
            Json chat = Json::array({{{"role", "user"}, {"message", "status?"}}});
            // The first history read has no answer yet; every later read adds the bot's reply.
            if (++historyFetches > 1)
                chat.push_back({{"role", "bot"}, {"message", "Your recharge is SUCCESS."}});
            return ServerReply::json(okReply(chat));
        });
        int polls = 0;
        f.script("ai_handler/job_status", [&polls](const ServerRequest &) {
            // Only the second poll reports the job as final, because of ++polls == 2.
            return ServerReply::json(Json{{"success", true}, {"is_final", ++polls == 2}, {"status", "completed"}});
        });
        auto provider = f.make();
        QCoro::waitFor(provider->sendChatMessage("status?"));
        // A queued reply with no answer leads to exactly one history read before the send returns.
        QCOMPARE(historyFetches, 1);
        // The answer arrives later, through the history read that follows the final poll.
        QTRY_COMPARE(provider->chatMessages().size(), 2);
        QCOMPARE(provider->chatMessages().last().message, QString("Your recharge is SUCCESS."));
        // The tracker's one silent sync, whose requests may land after the chat's.
        QTRY_COMPARE(f.count("get_target"), 1);
        // Waits until no requests are pending, then checks that the tracker synced only once.
        QVERIFY(f.waitForQuiet());
        QCOMPARE(f.count("get_target"), 1);
    }

    // Mend: the typing flag goes down, and listeners hear it, even when the history fetch
    // after a send cannot be read.
    void typingEndsWhenTheHistoryAfterASendFails()
    {
        AppDataFixture f;
        f.script("ai_handler", [](const ServerRequest &r) {
            if (r.method == "POST")
                return ServerReply::json(Json{{"success", true}});
            // A role given as a number makes the history after the send unreadable.
            return ServerReply::json(okReply(Json::array({{{"role", 5}}})));
        });
        auto provider = f.make();
        QList<bool> typing;
        // Records the typing flag at each notification, so both its first and its last values can
        // be checked.
        connect(provider.get(), &AppDataProvider::changed, provider.get(), [&] { typing.append(provider->isAiTyping()); });
        const SendOutcome outcome = QCoro::waitFor(provider->sendChatMessage("Hi"));
        QVERIFY(outcome.sent());
        // The send counts as sent even though the reload failed.
        QVERIFY(!outcome.reload.ok());
        QVERIFY(!provider->isAiTyping());
        QVERIFY(!provider->isLoading());
        QCOMPARE(typing.first(), true);
        QCOMPARE(typing.last(), false);
        // The failed reload does not replace the chat, so the local user message is kept.
        QCOMPARE(provider->chatMessages().size(), 1); // the agent's own message stays
    }

    void clearingTheChat()
    {
        AppDataFixture f;
        f.reply("ai_handler", okReply(Json::array({{{"role", "user"}, {"message", "Hi"}}, {{"role", "bot"}, {"message", "Hello"}}})));
        f.reply("ai_handler/clear", failReply());
        auto provider = f.make();
        QCoro::waitFor(provider->fetchChatHistory());
        // A refused clear returns false and keeps both messages.
        QCOMPARE(QCoro::waitFor(provider->clearChatHistory()), false);
        QCOMPARE(provider->chatMessages().size(), 2);
        f.reply("ai_handler/clear", Json{{"success", true}, {"message", "Chat history cleared"}});
        QCOMPARE(QCoro::waitFor(provider->clearChatHistory()), true);
        QVERIFY(provider->chatMessages().isEmpty());
        // Clearing is a GET on its own route.
        QVERIFY(f.last("ai_handler/clear")->method == "GET");
    }

    // An empty complaint open at sign-out is deleted on the server while the agent's token is
    // still stored, by the sign-in holder's own logout; a server that holds the delete does
    // not hold the sign-out.
    void emptyComplaintOpenAtSignOutGoesBeforeTheToken_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("the delete is answered") << true;
        QTest::newRow("the server holds the delete") << false;
    }
    void emptyComplaintOpenAtSignOutGoesBeforeTheToken()
    {
        QFETCH(bool, answered);
        AppDataFixture f;
        // The token is read from the store at every request, so the delete carries a token only if
        // it is sent before logout removes it from the store.
        StorageTokenSource stored(f.storage.storage(), &f.toasts); // as the app reads it: from the store, at every request
        f.api.setTokenSource(&stored);
        f.reply("login", okReply(Json{{"token", "agent-token-9"}}));
        // A refused profile read does not stop the login from succeeding.
        f.reply("get_profile", failReply());
        f.reply("list_complaints", okReply(Json::array({complaint(42)})));
        f.reply("create_complaint", okReply(complaint(42)));
        f.reply("complaint_messages", okReply(Json::array({message(1, "support", "Hello! What went wrong?")})));
        // In the held row the delete waits 60 s, far beyond the 100 ms signOutWait, so logout must
        // move on without the answer.
        f.reply("delete_complaint", okReply(nullptr), answered ? 0 : 60000);
        auto o = f.options();
        o.signOutWait = std::chrono::milliseconds(100);
        auto provider = f.make(o);
        AuthProvider auth(f.storage.storage(), &f.api);
        // Following the sign-in lets the holder drop its complaint state once the agent is signed
        // out.
        provider->followSignIn(&auth);
        AppDataProvider *holder = provider.get();
        // The hook runs the holder's clean-up before logout removes the token.
        auth.setBeforeSignOut(holder, [holder] { return holder->beforeSignOut(); });
        QVERIFY(QCoro::waitFor(auth.login("demo", "secret", true)));

        QCoro::waitFor(provider->fetchComplaints());
        const auto created = QCoro::waitFor(provider->createComplaint(420));
        QVERIFY(created);
        provider->setActiveComplaint(*created);
        provider->setTabIndex(12);
        // The thread holds only the support greeting, which makes the complaint empty.
        QCoro::waitFor(provider->fetchComplaintMessages(42));

        QTest::ignoreMessage(QtDebugMsg, "DEBUG: Complaint #42 is empty (no user messages). Cleaning up/deleting.");
        bool signedOut = false;
        markWhenDone(auth.logout(), &signedOut);
        QTRY_VERIFY(signedOut);
        // The delete is sent in both rows, since it goes out before the token is removed.
        QCOMPARE(f.count("delete_complaint"), 1);
        const ServerRequest *deleted = f.last("delete_complaint");
        QCOMPARE(deleted->body, QByteArray(R"({"complaint_id":42})"));
        // The delete carried the stored token in its query string.
        QCOMPARE(deleted->queryValue("token"), std::optional<QString>("agent-token-9"));
        // After logout the store holds no token, and the complaint list, the active complaint and
        // the threads are all cleared.
        QVERIFY(!QCoro::waitFor(f.storage.storage().getToken()));
        QVERIFY(!auth.isAuthenticated());
        QVERIFY(provider->complaints().isEmpty());
        QVERIFY(!provider->activeComplaint());
        QVERIFY(provider->complaintMessages().isEmpty());
    }

    // Mend: the complaint chat of one agent never reaches the next one.
    void signOutDropsTheComplaintChat()
    {
        AppDataFixture f;
        auto provider = onComplaintChat(f);
        provider->release();
        // Sign-in state here is set directly through set(), with no login requests.
        FakeAuth auth;
        provider->followSignIn(&auth);
        // Both replies are delayed by 150 ms, so the fetch and the send are still in flight when
        // the agent signs out.
        f.reply("complaint_messages", okReply(Json::array({message(1, "support", "Hello")})), 150);
        f.reply("send_complaint_message", okReply(message(5, "user", "late")), 150);
        auto loading = provider->fetchComplaintMessages(42);
        auto sending = provider->sendComplaintMessage(42, "late");
        // Both requests have reached the server before the sign-out.
        QTRY_COMPARE(f.server.requests().size(), 2);

        QSignalSpy spy(provider.get(), &AppDataProvider::changed);
        auth.set(false);
        // Sign-out clears the active complaint and the threads with a single notification and
        // keeps the page index at 12.
        QCOMPARE(spy.count(), 1);
        QVERIFY(!provider->activeComplaint());
        QVERIFY(provider->complaintMessages().isEmpty());
        QCOMPARE(provider->tabIndex(), 12);

        // The late replies are dropped and do not refill the threads.
        QCoro::waitFor(std::move(loading));
        QCoro::waitFor(std::move(sending));
        QVERIFY(provider->complaintMessages().isEmpty());
        QVERIFY(!provider->activeComplaint());
        // Leaving page 12 now has nothing to clean up.
        provider->setTabIndex(0);
        QTest::qWait(30);
        QCOMPARE(f.count("delete_complaint"), 0);

        // A complaint raised for the old agent is not handed to the new one's screen.
        auth.set(true);
        // The create is delayed, so the sign-out at 519 happens while it is in flight.
        f.reply("create_complaint", okReply(complaint(60)), 150);
        auto raising = provider->createComplaint(600);
        QTRY_COMPARE(f.count("create_complaint"), 1);
        auth.set(false);
        // A create that finishes after the sign-out returns nullopt to its caller.
        QCOMPARE(QCoro::waitFor(std::move(raising)), std::nullopt);
    }
};

// Runs the suite under a core application with no GUI.
QTEST_GUILESS_MAIN(TestAppDataSupport)
#include "tst_app_data_support.moc"
