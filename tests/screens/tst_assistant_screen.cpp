// The assistant chat's and the profile's states against the local back office on loopback:
// the sample agent signed in through it, its replies replaced by queued ones where a case
// needs a failure, and fake picture picker and cropper layers for the photo.
#include <QLoggingCategory>
#include <QtTest>
#include <QCoro/QCoroTask>

#include <QImage>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

#include "app/root_navigator.h"
#include "app/screen_context.h"
#include "app/tovix_app.h"
#include "platform/image_picker.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "screens/assistant/chat_screen.h"
#include "screens/home/home_screen.h"
#include "screens/profile/profile_screen.h"
#include "services/api_service.h"
#include "services/network_image_cache.h"
#include "services/update_service.h"
#include "support/root_parts.h"
#include "support/json_text.h"
#include "support/waits.h"
#include "utils/dialog_host.h"
#include "utils/keyed_list_model.h"
#include "screen_fixture.h"
#include "widgets/text_field_controller.h"

namespace {
// Runs written as "[b:bold][p:plain]".
QString written(const QList<ChatScreenState::Run> &runs)
{
    // Each run becomes a bracketed piece, "b:" or "p:" followed by its text, so a whole list
    // compares as one string; an empty list gives the empty string.
    QString out;
    for (const auto &run : runs)
        out += (run.bold ? QStringLiteral("[b:") : QStringLiteral("[p:")) + run.text + QLatin1Char(']');
    return out;
}

// "label=amount" of each row, "--" for the divider, with the tone after a slash.
QStringList financialTexts(const QVariantList &rows)
{
    // A divider row is written as "--" whatever else it holds. Any other row gives "label=amount",
    // and only a non-empty tone adds "/tone", followed by "+bold" when the row is bold. For
    // example, label "Used Amount", amount "Rs. 300.00", tone "danger" and bold true give "Used
    // Amount=Rs. 300.00/danger+bold".
    QStringList out;
    for (const QVariant &v : rows) {
        const QVariantMap row = v.toMap();
        if (row.value("divider").toBool()) {
            out << "--";
            continue;
        }
        QString text = row.value("label").toString() + "=" + row.value("amount").toString();
        if (const QString tone = row.value("tone").toString(); !tone.isEmpty())
            text += "/" + tone + (row.value("bold").toBool() ? "+bold" : "");
        out << text;
    }
    return out;
}

// The value each row shows, by label.
QVariantMap valuesOf(const QVariantList &rows)
{
    // Rows are keyed by their label, so a later row with the same label replaces an earlier one in
    // the map.
    QVariantMap out;
    for (const QVariant &v : rows)
        out.insert(v.toMap().value("label").toString(), v.toMap().value("value"));
    return out;
}

std::optional<UserModel> userFrom(const QString &text)
{
    // Uses the same profile reader as the app, so a case's JSON text yields whatever that reader
    // makes of it, or an empty optional.
    return UserModel::fromProfileJson(json(text));
}

// Sets TZ for its scope, as ZoneGuard does, but also records whether TZ was set at all. A TZ that
// was set to an empty value therefore comes back empty instead of being removed.
class LocalTime {
public:
    explicit LocalTime(const char *zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // tzset makes the C library read TZ again; without it, local-time conversions could keep
        // using the old zone.
        tzset();
    }
    ~LocalTime()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};
} // namespace

// The suite builds its own auth, app data, theme and utility holders over the fixture's storage
// sandbox and the root's API client. Each test therefore gets a signed-in agent and a context
// whose timings it can change.
class TestAssistantScreen : public QObject, public ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    // Picture cache in the test's temporary folder, so its evictions can be spied on and it goes
    // with the folder.
    std::unique_ptr<NetworkImageCache> images;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<AppDataProvider> appData;
    std::unique_ptr<ThemeProvider> theme;
    std::unique_ptr<UtilityBalanceProvider> utility;
    std::unique_ptr<FixedScreenContext> context;
    std::unique_ptr<UpdateService> updates;
    // Fakes registered with ImagePicker and ImageCropper in init. A case queues their answers, and
    // their picks and crops record what the page asked for.
    FakeImagePicker picker;
    FakeImageCropper cropper;

    // The same dialog host as the fixture's host().
    static DialogHost &host() { return Root::dialogs(); }

    // Hides the fixture's requestsTo. It applies the same endpoint filter, then, when a method is
    // given, keeps only requests with that method. For example, "GET" tells a history load from a
    // send on "ai_handler".
    QList<ServerRequest> requestsTo(const QString &endpoint, const QByteArray &method = {}) const
    {
        QList<ServerRequest> found = ScreenFixture::requestsTo(endpoint);
        if (!method.isEmpty())
            found.removeIf([&](const ServerRequest &r) { return r.method != method; });
        return found;
    }

    // Queues a reply with success false. The back office serves queued replies before its own, so
    // only the next request is refused, and the message reaches the page.
    void failNext(const char *message = "Something went wrong")
    {
        bo->server().enqueue(ServerReply::json(Json{{"success", false}, {"message", message}}));
    }

    // Unlike the fixture's make, this starts the state, so the state already follows the holders
    // when the case begins.
    template <typename T> std::unique_ptr<T> makeState()
    {
        auto state = ScreenState::make<T>(context.get());
        state->start();
        return state;
    }

    // Answers the dialog on top once it is of that component.
    bool answerTop(const QString &component, const QVariant &answer)
    {
        // Waits for the component first because the dialog opens after the state's call; returning
        // false lets the caller's QVERIFY fail instead of answering the wrong dialog.
        if (!waitForDialog(component))
            return false;
        host().answer(host().topDialogId(), answer);
        return true;
    }

    // "demo" is agentUser. The pointer is dereferenced without a check, so this needs a back
    // office started with that agent.
    Agent &agent() { return *bo->agent("demo"); }

    // The sample agent's profile with these fields replaced, read again by the holder.
    void setProfile(const Json &fields)
    {
        // Writes each field into the back office's copy of the profile, then has the auth holder
        // fetch it again so the pages see it. The log is emptied so this refresh does not count in
        // a case's request checks.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            agent().profile[it.key()] = it.value();
        QCoro::waitFor(auth->refreshProfile());
        bo->server().clearRequests();
    }

    QString picture()
    {
        // The file name carries how many picks the picker has seen so far. The 64 by 64 filled
        // JPEG only has to be a readable picture.
        const QString path = folder->filePath(QStringLiteral("picked-%1.jpg").arg(picker.picks.size()));
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path, "JPEG");
        return path;
    }

private slots:
    // Some cases expect the holders' debug lines, which are off by default.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tovix.*.debug=true")); }

    void init()
    {
        // A fresh back office for each test: the agent's chat and profile as seeded.
        QVERIFY(start());
        // The navigator starts at "/home", so the sign-out and settings cases can see the route
        // change from it.
        ScreenFixture::init("/home");
        folder = std::make_unique<QTemporaryDir>();
        // Cached pictures live under the per-test folder, which cleanup removes.
        images = std::make_unique<NetworkImageCache>(folder->filePath("images"));
        const PageServices root = rootServices();
        auth = std::make_unique<AuthProvider>(sandbox->storage(), root.api);
        AppDataOptions o;
        o.storage = sandbox->storage();
        o.api = root.api;
        o.images = images.get();
        o.toasts = root.toasts;
        // An hour between heartbeats is far longer than any case, so no heartbeat request should
        // land in a request count.
        o.heartbeatInterval = std::chrono::hours(1);
        // Short job polling, so a queued assistant answer is fetched well within a case's wait.
        o.jobPollInterval = std::chrono::milliseconds(40);
        appData = std::make_unique<AppDataProvider>(o);
        theme = std::make_unique<ThemeProvider>(sandbox->storage());
        utility = std::make_unique<UtilityBalanceProvider>();
        updates = std::make_unique<UpdateService>(root.api, BuildPackageInfo::buildValues());
        // This context is given no connectivity service; the assistant and profile cases here do
        // not use one.
        FixedScreenContext::Parts parts{appData.get(), auth.get(), theme.get(), utility.get(), nullptr, nav(), &host()};
        parts.storage = &sandbox->storage();
        parts.services.api = root.api;
        parts.services.images = images.get();
        parts.services.updates = updates.get();
        parts.services.toasts = root.toasts;
        // The pause before a crop and the scroll after a send are cut to 10 ms so cases do not
        // wait on them. Single cases lengthen them again through setRefreshIntervals.
        parts.refresh.photoCrop = std::chrono::milliseconds(10);
        parts.refresh.chatSendScroll = std::chrono::milliseconds(10);
        context = std::make_unique<FixedScreenContext>(parts);
        // Fresh fakes for each test, so one case's queued answers and records never reach the
        // next.
        picker = {};
        cropper = {};
        ImagePicker::setInstance(&picker);
        ImageCropper::setInstance(&cropper);

        // Signs in through the suite's own auth holder, not the root's; the cases read the
        // signed-in user and the sign-out from this one.
        QVERIFY(QCoro::waitFor(auth->login(agentUser, agentPassword, true)));
        // The holder's start-up cache load has ended: a second load waits for it.
        QCoro::waitFor(appData->loadFromCache());
        // Sign-in and the cache load leave requests in the log; emptying it makes each case count
        // only its own requests.
        bo->server().clearRequests();
    }

    void cleanup()
    {
        // The fakes are unregistered first, so nothing that outlives the test can reach them.
        ImagePicker::setInstance(nullptr);
        ImageCropper::setInstance(nullptr);
        Root::dialogs().dismissAll();
        // The holders are dropped before ScreenFixture::cleanup, which drops the storage sandbox
        // they were built over. The back office goes last, and the next init starts a fresh one.
        context.reset();
        updates.reset();
        utility.reset();
        theme.reset();
        appData.reset();
        auth.reset();
        images.reset();
        folder.reset();
        ScreenFixture::cleanup();
        bo.reset();
    }

    // ---- the assistant chat -------------------------------------------------------------

    void boldRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs");
        // Each row gives a message text and the runs it should split into, written as the helper
        // writes them.
        QTest::newRow("plain") << "Hello there" << "[p:Hello there]";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("bold word first") << "*Balance* is low" << "[b:Balance][p: is low]";
        QTest::newRow("two marks") << "a *b* c *d*" << "[p:a ][b:b][p: c ][b:d]";
        QTest::newRow("shortest match") << "*a* and *b*" << "[b:a][p: and ][b:b]";
        // An asterisk pairs with the nearest following one. Here the first two make an empty bold
        // run, the last two make another, and "word" stays plain between them.
        QTest::newRow("double asterisks") << "**word**" << "[b:][p:word][b:]";
        QTest::newRow("single asterisk") << "5 * 3 = 15" << "[p:5 * 3 = 15]";
        // An asterisk left without a partner stays in the plain text.
        QTest::newRow("odd third asterisk") << "*a* b *c" << "[b:a][p: b *c]";
        // A pair never spans a newline, so this whole text stays one plain run.
        QTest::newRow("not across lines") << "*first line\nsecond line*" << "[p:*first line\nsecond line*]";
        QTest::newRow("on each line") << "*one*\n*two*" << "[b:one][p:\n][b:two]";
        // Runs hold the raw text; escaping happens only in messageMarkup.
        QTest::newRow("markup is text") << "*<b>x</b>*" << "[b:<b>x</b>]";
    }

    // The bold marks: a table of texts and the pieces they show as.
    void boldRuns()
    {
        QFETCH(QString, text);
        QFETCH(QString, runs);
        // boldRuns is static, so this needs no state or server.
        QCOMPARE(written(ChatScreenState::boldRuns(text)), runs);
    }

    // The styled text escapes every run, so the server's markup shows as characters and only
    // the bold marks become tags.
    void markupEscapesTheServersText()
    {
        // The bold span's content is escaped, turning angle brackets and quotes into entities;
        // only the bold tags themselves become markup.
        QCOMPARE(ChatScreenState::messageMarkup("Hi *<img src=\"http://127.0.0.1:1/x.png\">* & <i>bye</i>"),
                 QStringLiteral("Hi <b>&lt;img src=&quot;http://127.0.0.1:1/x.png&quot;&gt;</b> &amp; "
                                "&lt;i&gt;bye&lt;/i&gt;"));
        // A newline becomes a line break tag, and each line's marks are read separately.
        QCOMPARE(ChatScreenState::messageMarkup("line one\n*two*"), QStringLiteral("line one<br><b>two</b>"));
        // The two empty bold runs of "**word**" come out as empty tag pairs around the plain word.
        QCOMPARE(ChatScreenState::messageMarkup("**word**"), QStringLiteral("<b></b>word<b></b>"));
    }

    void rows_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("created");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("time");
        // A time without a zone is shown as written, whether a blank or a "T" separates date and
        // time, and with or without seconds.
        QTest::newRow("user") << "user" << "2024-05-01 14:07:00" << true << "14:07";
        QTest::newRow("USER in capitals") << "USER" << "2024-05-01T09:05:00" << true << "09:05";
        QTest::newRow("bot") << "bot" << "2024-05-01T14:07:00" << false << "14:07";
        QTest::newRow("any other role") << "assistant" << "2024-05-01 23:59" << false << "23:59";
        // Colombo is five and a half hours ahead of UTC, so 08:37Z reads 14:07.
        QTest::newRow("UTC converted") << "bot" << "2024-05-01T08:37:00Z" << false << "14:07";
        // 14:07 at +00:00 becomes 14:07 plus 5:30, which is 19:37.
        QTest::newRow("offset converted") << "user" << "2024-05-01T14:07:00+00:00" << true << "19:37";
        // Empty and unreadable times both give an empty time, while the rest of the row is still
        // made.
        QTest::newRow("empty time") << "user" << "" << true << "";
        QTest::newRow("unreadable time") << "bot" << "yesterday" << false << "";
    }

    // A row: the role in lower case decides the side; the time is "HH:mm" in local time,
    // or nothing when it does not read.
    void rows()
    {
        QFETCH(QString, role);
        QFETCH(QString, created);
        QFETCH(bool, own);
        QFETCH(QString, time);
        // The zone is fixed, so the converted rows give the same hours on any machine.
        LocalTime colombo("Asia/Colombo");
        ChatMessageModel message{role, QStringLiteral("Hello"), created};
        // The second argument becomes the row's key.
        const QVariantMap row = ChatScreenState::rowOf(message, 3);
        QCOMPARE(row.value("own").toBool(), own);
        QCOMPARE(row.value("time").toString(), time);
        QCOMPARE(row.value("markup").toString(), QStringLiteral("Hello"));
        QCOMPARE(row.value("key").toInt(), 3);
    }

    // After its first frame the page loads the history once: the sample agent's greeting and
    // earlier exchange, each redraw followed by a scroll to the end.
    void firstFrameLoadsTheHistory()
    {
        auto chat = makeState<ChatScreenState>();
        QSignalSpy scrolls(chat.get(), &ChatScreenState::scrollToEnd);
        // Making and starting the state loads nothing; the history waits for firstFrameShown.
        QCOMPARE(requestsTo("ai_handler").size(), 0);
        chat->firstFrameShown();
        QTRY_COMPARE(chat->messages()->count(), 3);
        QCOMPARE(requestsTo("ai_handler", "GET").size(), 1);
        QCOMPARE(chat->messages()->get(0).value("own").toBool(), false);
        QCOMPARE(chat->messages()->get(1).value("own").toBool(), true);
        QVERIFY(chat->messages()->get(2).value("markup").toString().contains("<b>fund request</b>"));
        // At least two scrolls are expected: one when the loading flag goes up, and one when the
        // list arrives.
        QVERIFY(scrolls.size() >= 2); // the loading flag up, then the list
        QCOMPARE(chat->listMode(), QStringLiteral("list"));
        // A second first frame must not fetch again; the short wait gives any such request time to
        // land.
        chat->firstFrameShown();
        QTest::qWait(50);
        QCOMPARE(requestsTo("ai_handler", "GET").size(), 1);
    }

    // The spinner only while a load runs with nothing to show; a reload keeps the rows.
    void spinnerOnlyWhileEmpty()
    {
        auto chat = makeState<ChatScreenState>();
        const Json history{{"success", true},
                           {"data", Json::array({{{"role", "bot"}, {"message", "Hi"}, {"created_at", "2024-05-01 14:07:00"}}})}};
        // The 300 ms delay holds the load open long enough for the "loading" mode to be seen.
        bo->server().enqueue(ServerReply::json(history).withDelay(300));
        auto first = appData->fetchChatHistory();
        QCOMPARE(chat->listMode(), QStringLiteral("loading"));
        QCoro::waitFor(std::move(first));
        QCOMPARE(chat->listMode(), QStringLiteral("list"));
        QCOMPARE(chat->messages()->count(), 1);

        bo->server().enqueue(ServerReply::json(history).withDelay(300));
        // A reload while rows are shown: the holder reports loading, yet the list mode stays
        // "list" and the row stays.
        auto second = appData->fetchChatHistory();
        QVERIFY(appData->isLoading());
        QCOMPARE(chat->listMode(), QStringLiteral("list"));
        QCOMPARE(chat->messages()->count(), 1);
        QCoro::waitFor(std::move(second));
    }

    // Blanks only send nothing and leave the field; a message goes without its blanks, the
    // field empties at once, and the typing line stays until the answer is in.
    void sendRule()
    {
        auto chat = makeState<ChatScreenState>();
        QSignalSpy scrolls(chat.get(), &ChatScreenState::scrollToEnd);
        // Only blanks and a tab, which trimming would empty: nothing is sent and the field keeps
        // its text.
        chat->input()->setText("   \t ");
        chat->handleSend();
        QCOMPARE(chat->input()->text(), QStringLiteral("   \t "));
        QTest::qWait(50);
        QCOMPARE(requestsTo("ai_handler").size(), 0);

        // Blanks at both ends are trimmed from the posted body, and the field is emptied as soon
        // as the send starts.
        chat->input()->setText("  What is my balance?  ");
        scrolls.clear();
        chat->handleSend();
        QCOMPARE(chat->input()->text(), QString());
        QVERIFY(chat->aiTyping());
        // The user's own message shows at once, before any reply.
        QCOMPARE(chat->messages()->count(), 1);
        QVERIFY(chat->messages()->get(0).value("own").toBool());
        QTRY_VERIFY(!chat->aiTyping());
        const auto posts = requestsTo("ai_handler", "POST");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json(), Json({{"message", "What is my balance?"}}));
        QCOMPARE(chat->messages()->count(), 2);
        QVERIFY(chat->messages()->get(1).value("markup").toString().startsWith("Your current balance is Rs. <b>"));
        // Redraws, and the one after the pause: its timer may fire after the answer is in.
        QTRY_VERIFY(scrolls.size() >= 3);
    }

    // Mend: a send that fails is told, and what was typed comes back.
    void aFailedSendGivesTheTextBack()
    {
        auto chat = makeState<ChatScreenState>();
        // The refusal's message is joined onto "Message not sent: " in the toast.
        failNext("The assistant is resting");
        chat->input()->setText(" What is my balance? ");
        chat->handleSend();
        // The field empties at once, before the refusal is known.
        QCOMPARE(chat->input()->text(), QString());
        QTRY_COMPARE(toasts, QStringList{"Message not sent: The assistant is resting"});
        // The text comes back once the history reloaded after the refusal is in.
        QTRY_COMPARE(chat->input()->text(), QString(" What is my balance? "));
        QTRY_VERIFY(!chat->aiTyping());
    }

    // A question the assistant queues: the history is fetched at once and again when the job
    // is final, which brings the late answer.
    void queuedAnswerArrivesLater()
    {
        // The back office queues this question as a job. The holder polls it every 40 ms until it
        // is final, then fetches the history again, which brings the answer.
        auto chat = makeState<ChatScreenState>();
        chat->input()->setText("Check the status of my last recharge");
        chat->handleSend();
        QTRY_VERIFY(!chat->aiTyping());
        // Waits::patienceMs instead of the default timeout, because the job has to finish first.
        QTRY_VERIFY_WITH_TIMEOUT(chat->messages()->get(chat->messages()->count() - 1)
                                     .value("markup").toString().startsWith("Your last recharge"), Waits::patienceMs);
        QVERIFY(chat->messages()->get(chat->messages()->count() - 1).value("markup").toString().contains("<b>"));
    }

    void clear_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("serverFails");
        QTest::addColumn<bool>("cleared");
        // The test treats an invalid QVariant as CANCEL and "yes" as the confirm button.
        QTest::newRow("cancel") << QVariant() << false << false;
        QTest::newRow("clear refused") << QVariant("yes") << true << false;
        QTest::newRow("clear") << QVariant("yes") << false << true;
    }

    // "Clear Chat": CANCEL changes nothing; a refused clear keeps the messages and shows no
    // notice; a clear empties the list and shows the notice for its time.
    void clear()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, serverFails);
        QFETCH(bool, cleared);
        RefreshIntervals timings = context->refreshIntervals();
        // The notice lasts 200 ms here, so the final check sees it go within QTRY's wait.
        timings.chatNotice = std::chrono::milliseconds(200);
        context->setRefreshIntervals(timings);
        auto chat = makeState<ChatScreenState>();
        // The history is loaded directly through the holder, and the state follows it.
        QCoro::waitFor(appData->fetchChatHistory());
        QCOMPARE(chat->messages()->count(), 3);
        bo->server().clearRequests();

        // A menu entry other than clearing the chat opens no dialog.
        chat->chooseMenuEntry("other");
        QTest::qWait(20);
        QVERIFY(!host().hasOpenDialog());
        auto run = chat->showClearConfirmDialog();
        QVERIFY(answerTop("ConfirmQuestionDialog", answer));
        // The refusal is queued after the dialog is answered; the clear request is the only
        // request that follows.
        if (serverFails)
            failNext();
        QCoro::waitFor(std::move(run));
        // One clear request when confirmed, none on CANCEL.
        QCOMPARE(requestsTo("ai_handler").size(), answer.isValid() ? 1 : 0);
        QCOMPARE(chat->messages()->count(), cleared ? 0 : 3);
        QCOMPARE(chat->notice(), cleared ? QStringLiteral("Chat history cleared") : QString());
        if (cleared)
            QTRY_COMPARE(chat->notice(), QString());
    }

    // ---- the profile --------------------------------------------------------------------

    void financialTexts_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QStringList>("texts");
        // A demo_bal of "0" counts as none, so only the two totals show. 154549.255 is shown to
        // two places as 154,549.26.
        QTest::newRow("no demo balance")
            << R"({"demo_bal":"0","total_purchased":"180000","total_utilized":"154549.255","limit":"2000"})"
            << QStringList{"Total Purchased=Rs. 180,000.00", "Total Utilized=Rs. 154,549.26/danger+bold"};
        // Missing totals read as zero, and the utilised line keeps its danger tone and bold.
        QTest::newRow("totals absent") << R"({"name":"A"})"
                                       << QStringList{"Total Purchased=Rs. 0.00", "Total Utilized=Rs. 0.00/danger+bold"};
        // With a demo balance, own balance is the limit minus the demo balance (2000 − 500 = 1500)
        // and total balance is the limit. Used is shown in danger and bold, and total_purchased is
        // not shown.
        QTest::newRow("demo balance")
            << R"({"demo_bal":"500","limit":2000,"used":"300","total_purchased":"9"})"
            << QStringList{"Own Balance=Rs. 1,500.00", "Demo Balance=Rs. 500.00/accent", "--",
                           "Total Balance=Rs. 2,000.00", "Used Amount=Rs. 300.00/danger+bold"};
        // Own balance can go below zero: 1000 − 2500 = −1,500.00.
        QTest::newRow("limit below the demo balance")
            << R"({"demo_bal":"2500","limit":"1000","used":"0"})"
            << QStringList{"Own Balance=Rs. -1,500.00", "Demo Balance=Rs. 2,500.00/accent", "--",
                           "Total Balance=Rs. 1,000.00", "Used Amount=Rs. 0.00/danger+bold"};
    }

    // The financial card's lines, with and without a demo balance.
    void financialTexts()
    {
        QFETCH(QString, profile);
        QFETCH(QStringList, texts);
        // The leading :: reaches the free helper that this slot's name hides.
        QCOMPARE(::financialTexts(ProfileScreenState::financialRowsOf(userFrom(profile))), texts);
    }

    // A profile reply whose balance and limits read "NaN", "Infinity" or "-Infinity" is a bad
    // reply: the balance header and the financial card keep the last good figures.
    void badFiguresKeepTheLastGoodOnes_data()
    {
        QTest::addColumn<Json>("figures");
        // Each row puts non-finite strings into different fields: the balance and totals, or the
        // demo balance, limit and used amount.
        QTest::newRow("totals") << Json{{"balance_amount", "NaN"}, {"total_purchased", "Infinity"},
                                        {"total_utilized", "-Infinity"}};
        QTest::newRow("demo balance") << Json{{"demo_bal", "Infinity"}, {"limit", "NaN"}, {"used", "-Infinity"}};
    }
    void badFiguresKeepTheLastGoodOnes()
    {
        QFETCH(Json, figures);
        auto home = makeState<HomeScreenState>();
        auto profile = makeState<ProfileScreenState>();
        // The figures as seeded, taken before the bad reply.
        const QString balance = home->balanceText();
        const QStringList card = ::financialTexts(profile->financialRows()->rows());
        QVERIFY2(balance.startsWith("Rs. ") && !balance.contains("NaN"), qPrintable(balance));

        // The holder logs this debug line when it drops the reply. ignoreMessage makes the case
        // fail if the line is missing, which is why initTestCase turns the debug lines on.
        QTest::ignoreMessage(QtDebugMsg, "DEBUG: the profile reply holds an amount that is not a finite number; the profile shown stays");
        setProfile(figures);
        QCOMPARE(home->balanceText(), balance);
        QCOMPARE(::financialTexts(profile->financialRows()->rows()), card);
        // Neither NaN nor an infinity sign may appear in any figure shown.
        for (const QString &text : card + QStringList{home->balanceText()})
            QVERIFY2(!text.contains("NaN") && !text.contains(QChar(0x221E)), qPrintable(text));
    }

    // The rows' values and placeholders, the initial and the shop name.
    void rowsAndPlaceholders()
    {
        // With no user, every row falls back to its placeholder, and the financial card keeps only
        // its two totals.
        const std::optional<UserModel> none;
        QVariantMap values = valuesOf(ProfileScreenState::personalRowsOf(none) + ProfileScreenState::businessRowsOf(none) +
                                      ProfileScreenState::accessRowsOf(none));
        QCOMPARE(values.value("Full Name").toString(), QStringLiteral("Not Set"));
        QCOMPARE(values.value("Contact Number").toString(), QStringLiteral("Not Set"));
        QCOMPARE(values.value("Pricing Scheme").toString(), QStringLiteral("Not Assigned"));
        QCOMPARE(values.value("Username").toString(), QStringLiteral("Click to set"));
        QCOMPARE(values.value("Password").toString(), QStringLiteral("••••••••"));
        QCOMPARE(ProfileScreenState::financialRowsOf(none).size(), 2);
        QCOMPARE(ProfileScreenState::headerOf(none).value("initial").toString(), QStringLiteral("U"));
        QCOMPARE(ProfileScreenState::headerOf(none).value("shopName").toString(), QStringLiteral("User"));

        // A user without phone, places, scheme or username.
        const auto sparse = userFrom(R"({"name":"nimal","full_name":"Nimal Perera","city":"Galle"})");
        values = valuesOf(ProfileScreenState::personalRowsOf(sparse) + ProfileScreenState::businessRowsOf(sparse) +
                          ProfileScreenState::accessRowsOf(sparse));
        QCOMPARE(values.value("Full Name").toString(), QStringLiteral("Nimal Perera"));
        QCOMPARE(values.value("Contact Number").toString(), QStringLiteral("Contact Number"));
        QCOMPARE(values.value("NIC Number").toString(), QStringLiteral("Not Set"));
        QCOMPARE(values.value("OTP Verification Number").toString(), QStringLiteral("Not Set"));
        // Location joins three place parts with ", ", leaving missing parts empty, so a city alone
        // gives "Galle, , ".
        QCOMPARE(values.value("Location").toString(), QStringLiteral("Galle, , "));
        QCOMPARE(values.value("Pricing Scheme").toString(), QStringLiteral("Not Assigned"));
        QCOMPARE(values.value("Username").toString(), QStringLiteral("Click to set"));
        QCOMPARE(ProfileScreenState::headerOf(sparse).value("initial").toString(), QStringLiteral("N"));

        // An empty name falls back to the initial "U", and an empty picture link counts as no
        // photo.
        const auto placeless = userFrom(R"({"name":"","profile_image":""})");
        QCOMPARE(valuesOf(ProfileScreenState::businessRowsOf(placeless)).value("Location").toString(), QStringLiteral(", , "));
        QCOMPARE(ProfileScreenState::headerOf(placeless).value("initial").toString(), QStringLiteral("U"));
        QCOMPARE(ProfileScreenState::headerOf(placeless).value("hasPhoto").toBool(), false);
        const auto pictured = userFrom(QStringLiteral("{\"name\":\"Éva\",\"shop_name\":\"Eva Stores\",\"profile_image\":\"%1/p.png\"}").arg("http:" + QString(2, '/') + "127.0.0.1:1"));
        QCOMPARE(ProfileScreenState::headerOf(pictured).value("hasPhoto").toBool(), true);
        // The initial is the name's first character, accent included.
        QCOMPARE(ProfileScreenState::headerOf(pictured).value("initial").toString(), QStringLiteral("É"));
        QCOMPARE(ProfileScreenState::headerOf(pictured).value("shopName").toString(), QStringLiteral("Eva Stores"));

        // The page follows the holder: the sample agent's rows, editable where they should be.
        auto profile = makeState<ProfileScreenState>();
        // The fourth personal row is the OTP number, with the "otp" edit key that otpNumber uses
        // to open its dialog.
        QCOMPARE(profile->personalRows()->get(3).value("edit").toString(), QStringLiteral("otp"));
        QCOMPARE(profile->personalRows()->get(3).value("name").toString(), QStringLiteral("otpVerificationNumberRow"));
        QCOMPARE(profile->businessRows()->get(3).value("tone").toString(), QStringLiteral("primary"));
        QCOMPARE(profile->accessRows()->get(0).value("value").toString(), QStringLiteral("demo"));
        QCOMPARE(profile->managementRows()->get(1).value("action").toString(), QStringLiteral("update"));
        // A username changed on the back office reaches the page through the holder's refresh.
        setProfile({{"username", "nimal.p"}});
        QCOMPARE(profile->accessRows()->get(0).value("value").toString(), QStringLiteral("nimal.p"));
    }

    void lengthRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        QTest::newRow("password of 5") << "password" << "12345" << false;
        // Six blanks are enough because the length is counted on the text as typed.
        QTest::newRow("password of 6 blanks") << "password" << "      " << true;
        QTest::newRow("password of 8") << "password" << "n3w pass" << true;
        QTest::newRow("username of 3") << "username" << "abc" << false;
        QTest::newRow("username of 4") << "username" << "ab.c" << true;
        // The leading blank counts toward the four characters, although the stored username is
        // trimmed.
        QTest::newRow("username with a blank counted") << "username" << " abc" << true;
    }

    // The password needs 6 characters and the username 4, taken as typed; a shorter text sends
    // nothing and keeps the dialog. A taken change closes the dialog (the password with a toast).
    void lengthRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, sent);
        auto profile = makeState<ProfileScreenState>();
        const bool password = field == "password";
        // activateRow with a field name opens that field's dialog at once.
        profile->activateRow(field, {});
        const QString component = password ? "ProfilePasswordDialog" : "ProfileUsernameDialog";
        QCOMPARE(host().topComponent(), component);
        if (!password) // the dialog starts with the username
            QCOMPARE(host().data(host().index(host().count() - 1), DialogHost::PropertiesRole).toMap().value("startText"),
                     QVariant("demo"));
        if (password)
            profile->submitPassword(text);
        else
            profile->submitUsername(text);
        // A sent change closes the dialog and a short text keeps it open. The extra 30 ms lets a
        // stray request land before the count.
        QTRY_COMPARE(host().hasOpenDialog(), !sent);
        QTest::qWait(30);
        const auto posts = requestsTo("update_profile");
        QCOMPARE(posts.size(), sent ? 1 : 0);
        if (!sent) {
            QVERIFY(toasts.isEmpty());
            return;
        }
        if (password) {
            QCOMPARE(posts.first().json(), Json({{"action", "update_password"}, {"password", text.toStdString()}}));
            QCOMPARE(toasts, QStringList{"Password updated!"});
            // The back office stores the password exactly as typed, blanks included.
            QCOMPARE(agent().password, text);
        } else {
            QCOMPARE(posts.first().json(), Json({{"action", "update_username"}, {"username", text.toStdString()}}));
            QVERIFY(toasts.isEmpty());
            // The username is kept trimmed.
            QCOMPARE(*auth->user()->username, text.trimmed());
        }
    }

    // A refused change shows nothing and leaves its dialog open for another try.
    void refusedChangeKeepsTheDialog()
    {
        auto profile = makeState<ProfileScreenState>();
        profile->showUpdateUsername();
        const int dialog = host().topDialogId();
        QCOMPARE(host().topComponent(), QStringLiteral("ProfileUsernameDialog"));
        failNext("Username is taken");
        profile->submitUsername("taken.name");
        // The dialog is busy from the send until the reply arrives.
        QVERIFY(profile->dialogBusy());
        profile->submitUsername("second.try"); // ignored while the first is on its way
        QTRY_VERIFY(!profile->dialogBusy());
        QCOMPARE(requestsTo("update_profile").size(), 1);
        // The same dialog id shows the refused change neither closed nor reopened the dialog.
        QCOMPARE(host().topDialogId(), dialog);
        QVERIFY(toasts.isEmpty());

        // The password dialog opens on top of the username dialog, which is still open.
        profile->showUpdatePassword();
        failNext();
        profile->submitPassword("secret1");
        QTRY_VERIFY(!profile->dialogBusy());
        // The refused password change also leaves its dialog on top.
        QCOMPARE(host().topComponent(), QStringLiteral("ProfilePasswordDialog"));
        QVERIFY(toasts.isEmpty());
    }

    void otpStartNumber_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("start");
        // "94" followed by nine digits loses the 94.
        QTest::newRow("94 and nine digits") << "94771234567" << "771234567";
        QTest::newRow("+94 and nine digits") << "+94771234567" << "771234567";
        // A local number starting with 0 is kept whole.
        QTest::newRow("0 and nine digits") << "0771234567" << "0771234567";
        // "94" with only eight digits after it is kept whole.
        QTest::newRow("94 too short") << "9477123456" << "9477123456";
        // A leading "+94" is dropped whatever follows it.
        QTest::newRow("+94 short") << "+9477" << "77";
        QTest::newRow("none") << "" << "";
    }

    void otpStartNumber()
    {
        QFETCH(QString, stored);
        QFETCH(QString, start);
        QCOMPARE(ProfileScreenState::otpStartNumber(stored), start);
    }

    void otpNumber_data()
    {
        QTest::addColumn<QString>("stored");     // the profile's otp_phone ("" for none)
        QTest::addColumn<QStringList>("edit");   // a field report: dial code and number, or none
        QTest::addColumn<QString>("button");     // "save" or "remove"
        QTest::addColumn<QString>("body");       // the request body, "" for no request
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("closes");
        // A stored 0 number left unedited is refused with the country code hint, and nothing is
        // sent.
        QTest::newRow("0 number saved unedited") << "0771234567" << QStringList{} << "save" << ""
            << "Please select country code flag or enter number with country code (e.g. 94)" << false;
        // The reported dial code loses its "+" and the number its leading 0, so +94 and 0771234567
        // give 94771234567.
        QTest::newRow("0 number edited") << "0771234567" << QStringList{"+94", "0771234567"} << "save"
            << R"({"otp_phone":"94771234567"})" << "OTP verification number updated!" << true;
        QTest::newRow("nine digits") << "" << QStringList{"+94", "761234567"} << "save"
            << R"({"otp_phone":"94761234567"})" << "OTP verification number updated!" << true;
        // The same applies to another code: +44 and 07911123456 give 447911123456.
        QTest::newRow("other country") << "" << QStringList{"+44", "07911123456"} << "save"
            << R"({"otp_phone":"447911123456"})" << "OTP verification number updated!" << true;
        // A stored "+94…" number left unedited is sent without the "+".
        QTest::newRow("stored with +, unedited") << "+94771234567" << QStringList{} << "save"
            << R"({"otp_phone":"94771234567"})" << "OTP verification number updated!" << true;
        QTest::newRow("none, unedited") << "" << QStringList{} << "save" << "" << "Please enter a valid phone number" << false;
        QTest::newRow("seven digits") << "" << QStringList{"+94", "12345"} << "save" << ""
            << "Please enter a valid phone number" << false;
        // REMOVE sends an empty otp_phone.
        QTest::newRow("remove") << "94771234567" << QStringList{} << "remove" << R"({"otp_phone":""})"
            << "OTP verification number cleared!" << true;
        // The page sends this number as 940000000; the server's refusal becomes the toast and the
        // dialog stays open.
        QTest::newRow("refused") << "" << QStringList{"+94", "00000000"} << "save"
            << R"({"otp_phone":"940000000"})" << "Please enter a valid mobile number" << false;
    }

    // The OTP number dialog: what SAVE and REMOVE send, and the toasts.
    void otpNumber()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, edit);
        QFETCH(QString, button);
        QFETCH(QString, body);
        QFETCH(QString, toast);
        QFETCH(bool, closes);
        // An empty stored value becomes JSON null, so the profile has no number.
        setProfile({{"otp_phone", stored.isEmpty() ? Json() : Json(stored.toStdString())}});
        auto profile = makeState<ProfileScreenState>();
        profile->activateRow("otp", {});
        QCOMPARE(host().topComponent(), QStringLiteral("ProfileOtpDialog"));
        if (!edit.isEmpty())
            profile->otpReported(edit.at(0), edit.at(1));
        // Only the "refused" row queues the server's refusal.
        if (QByteArray(QTest::currentDataTag()) == "refused")
            failNext("Please enter a valid mobile number");
        if (button == "save")
            profile->saveOtpPhone();
        else
            profile->removeOtpPhone();
        QTRY_COMPARE(toasts, QStringList{toast});
        const auto posts = requestsTo("update_profile");
        QCOMPARE(posts.size(), body.isEmpty() ? 0 : 1);
        if (!body.isEmpty())
            QCOMPARE(posts.first().json(), json(body));
        QCOMPARE(host().hasOpenDialog(), !closes);
        // After the dialog closes, the holder's number matches the back office's: a string gives
        // that string, and anything else gives none.
        if (closes) {
            const Json saved = agent().profile["otp_phone"];
            QCOMPARE(auth->user()->otpPhone, saved.is_string() ? std::optional<QString>(QString::fromStdString(saved)) : std::nullopt);
        }
    }

    // REMOVE is offered only while a number is set; the dialog starts from the stored one.
    void otpDialogProperties()
    {
        setProfile({{"otp_phone", nullptr}});
        auto profile = makeState<ProfileScreenState>();
        profile->showUpdateOtpPhone();
        // The properties of the newest dialog, which is the one just opened.
        QVariantMap properties = host().data(host().index(host().count() - 1), DialogHost::PropertiesRole).toMap();
        QCOMPARE(properties.value("showRemove").toBool(), false);
        QCOMPARE(properties.value("startNumber").toString(), QString());
        host().dismissAll();
        setProfile({{"otp_phone", "+94712345678"}});
        profile->showUpdateOtpPhone();
        properties = host().data(host().index(host().count() - 1), DialogHost::PropertiesRole).toMap();
        QCOMPARE(properties.value("showRemove").toBool(), true);
        // startNumber drops "+94", while otpValue keeps the stored text as it is.
        QCOMPARE(properties.value("startNumber").toString(), QStringLiteral("712345678"));
        QCOMPARE(profile->otpValue(), QStringLiteral("+94712345678"));
    }

    void photoRoad_data()
    {
        QTest::addColumn<QString>("pick");   // "picture", "cancel" or an error text
        QTest::addColumn<QString>("crop");   // "square", "cancel", "desktop" or an error text
        QTest::addColumn<bool>("uploadFails");
        QTest::addColumn<bool>("uploaded");
        QTest::addColumn<QString>("toast");
        QTest::newRow("uploaded") << "picture" << "square" << false << true << "Profile picture updated!";
        QTest::newRow("nothing picked") << "cancel" << "" << false << false << "";
        QTest::newRow("picker fails") << "No camera is available on this device" << "" << false << false
                                      << "Error selecting photo: No camera is available on this device";
        QTest::newRow("crop cancelled") << "picture" << "cancel" << false << false << "";
        QTest::newRow("no cropper on the desktop") << "picture" << "desktop" << false << false
            << "Error selecting photo: No picture cropper is available on this device";
        QTest::newRow("upload refused") << "picture" << "square" << true << false << "";
    }

    // Pick from the gallery at quality 90, crop to a square, upload, drop the old picture
    // from the cache; each way out as the page shows it.
    void photoRoad()
    {
        QFETCH(QString, pick);
        QFETCH(QString, crop);
        QFETCH(bool, uploadFails);
        QFETCH(bool, uploaded);
        QFETCH(QString, toast);
        auto profile = makeState<ProfileScreenState>();
        if (pick == "picture")
            picker.answers << ImageResult::picked(picture());
        else if (pick != "cancel")
            picker.answers << ImageResult::failed(pick);
        const QString croppedPath = folder->filePath("cropped.jpg");
        // For "square" the cropper answers with a copy of a fresh picture; for "desktop" no
        // cropper is registered at all.
        if (crop == "square") {
            QVERIFY(QFile::copy(picture(), croppedPath));
            cropper.answers << ImageResult::picked(croppedPath);
        } else if (crop == "desktop") {
            ImageCropper::setInstance(nullptr);
        } else if (!crop.isEmpty() && crop != "cancel") {
            cropper.answers << ImageResult::failed(crop);
        }
        if (uploadFails)
            failNext("Upload failed");
        // Spies on the cache to see whether the old picture link is dropped.
        QSignalSpy evictions(images.get(), &NetworkImageCache::evicted);

        // runPhotoRoad is awaited, so every check sees the finished road.
        QCoro::waitFor(profile->runPhotoRoad());

        QCOMPARE(picker.picks.size(), 1);
        // The gallery is asked at quality 90, whatever happens afterwards.
        QCOMPARE(picker.picks.first(), qMakePair(ImageSource::Gallery, 90));
        // The cropper is asked only when a picture came back and a cropper is registered.
        const bool croppedAsked = pick == "picture" && crop != "desktop";
        QCOMPARE(cropper.crops.size(), croppedAsked ? 1 : 0);
        if (croppedAsked)
            QCOMPARE(cropper.crops.first().second, QStringLiteral("Crop Profile Photo"));
        const auto uploads = requestsTo("upload_profile_image");
        // Only a square crop is uploaded, as one multipart part named "image".
        QCOMPARE(uploads.size(), crop == "square" ? 1 : 0);
        if (!uploads.isEmpty()) {
            const auto parts = parseMultipart(uploads.first());
            QVERIFY(parts && parts->size() == 1);
            QCOMPARE(parts->first().name, QByteArray("image"));
        }
        QCOMPARE(toasts, toast.isEmpty() ? QStringList() : QStringList{toast});
        // There is one eviction only on success, and it is for the link the header now shows.
        QCOMPARE(evictions.size(), uploaded ? 1 : 0);
        if (uploaded) {
            QVERIFY(profile->header().value("hasPhoto").toBool());
            QCOMPARE(evictions.first().first().toUrl(), QUrl(profile->header().value("photoLink").toString()));
        }
    }

    // A page closed while the picker is open does nothing more.
    void photoRoadStopsWithThePage()
    {
        RefreshIntervals timings = context->refreshIntervals();
        // A 200 ms pause before the crop leaves time to close the page.
        timings.photoCrop = std::chrono::milliseconds(200);
        context->setRefreshIntervals(timings);
        auto profile = makeState<ProfileScreenState>();
        picker.answers << ImageResult::picked(picture());
        cropper.answers << ImageResult::picked(picture());
        profile->pickAndUploadImage();
        // The state is destroyed while the picker's answer is still on its way.
        profile.reset();
        // 400 ms outlasts the 200 ms pause, so any crop or upload would have happened by now.
        QTest::qWait(400);
        QCOMPARE(cropper.crops.size(), 0);
        QCOMPARE(requestsTo("upload_profile_image").size(), 0);
        QVERIFY(toasts.isEmpty());
    }

    void removePhoto_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("serverFails");
        QTest::addColumn<QString>("toast");
        QTest::newRow("cancel") << QVariant() << false << "";
        QTest::newRow("removed") << QVariant("yes") << false << "Profile photo removed successfully";
        QTest::newRow("refused") << QVariant("yes") << true << "Failed to remove photo. Please try again.";
    }

    void removePhoto()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, serverFails);
        QFETCH(QString, toast);
        // A picture on the back office itself, so the header starts with a photo.
        setProfile({{"profile_image", bo->baseUrl().toStdString() + "/uploads/1-me.jpg"}});
        auto profile = makeState<ProfileScreenState>();
        QVERIFY(profile->header().value("hasPhoto").toBool());
        auto run = profile->runDeleteImage();
        QVERIFY(answerTop("ConfirmQuestionDialog", answer));
        if (serverFails)
            failNext();
        QCoro::waitFor(std::move(run));
        // Removal goes to the upload endpoint, once when confirmed.
        QCOMPARE(requestsTo("upload_profile_image").size(), answer.isValid() ? 1 : 0);
        QCOMPARE(toasts, toast.isEmpty() ? QStringList() : QStringList{toast});
        // The photo stays when the removal is cancelled or refused.
        QCOMPARE(profile->header().value("hasPhoto").toBool(), !answer.isValid() || serverFails);
    }

    // Sign Out asks first; LOGOUT signs out and replaces the shell with the login page.
    void signOut()
    {
        auto profile = makeState<ProfileScreenState>();
        auto cancelled = profile->runSignOut();
        // An invalid answer cancels, and nothing changes.
        QVERIFY(answerTop("ConfirmQuestionDialog", QVariant()));
        QCoro::waitFor(std::move(cancelled));
        QVERIFY(auth->isAuthenticated());
        QCOMPARE(nav()->currentRoute(), QStringLiteral("/home"));

        auto confirmed = profile->runSignOut();
        QVERIFY(answerTop("ConfirmQuestionDialog", QVariant("yes")));
        QCoro::waitFor(std::move(confirmed));
        QVERIFY(!auth->isAuthenticated());
        QVERIFY(!auth->user());
        // Confirming leaves only "/login" on the navigator's stack.
        QCOMPARE(nav()->routeNames(), QStringList{"/login"});
    }

    // App Settings opens "/settings" on top; Check for Update asks the back office and, with
    // nothing newer, says so.
    void appManagement()
    {
        auto profile = makeState<ProfileScreenState>();
        // The row key is left empty, and the second argument names the management action.
        profile->activateRow({}, "settings");
        QCOMPARE(nav()->routeNames(), (QStringList{"/home", "/settings"}));
        profile->activateRow({}, "update");
        QTRY_COMPARE(toasts.size(), 1);
        // With nothing newer, the toast gives the update service's current version and build
        // number.
        QCOMPARE(toasts.first(), QStringLiteral("You are already using the latest version\nVersion: %1 (%2)")
                                     .arg(updates->currentVersion())
                                     .arg(updates->currentBuildNumber()));
        QCOMPARE(requestsTo("check_update").size(), 1);
    }
};

// QTEST_MAIN creates the application object and runs the private slots, calling init and cleanup
// around each test function and each data row.
QTEST_MAIN(TestAssistantScreen)
#include "tst_assistant_screen.moc"
