// The complaint list and the complaint chat: their texts, the chat's poll and what its sends
// put on the wire, against a scripted loopback back office.
#include <QtTest>
#include <QCoro/QCoroTask>

#include <ctime>

#include "models/complaint_message_model.h"
#include "models/complaint_model.h"
#include "platform/image_picker.h"
#include "providers/shell_page.h"
#include "screens/complaints/complaint_chat_screen.h"
#include "screens/complaints/complaint_list_screen.h"
#include "screens/complaints/complaint_texts.h"
#include "shell_holders.h"
#include "support/root_parts.h"
#include "support/waits.h"
#include "utils/dialog_host.h"
#include "support/manual_ticks.h"
#include "utils/toast_hub.h"

namespace {
// Local time for one test: set, then put back as it was.
class ZoneScope {
public:
    // Both fields are read before set() runs, so the destructor can tell an unset TZ from one that
    // was set, even to an empty value.
    explicit ZoneScope(const QByteArray &zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        set(zone);
    }
    // Puts the zone back when the test row ends, even when a QCOMPARE returns early, so later rows
    // and tests see the process's own local time.
    ~ZoneScope()
    {
        if (m_had)
            set(m_old);
        else {
            // Without the tzset that follows, the C library would keep using the test's zone after
            // TZ is gone.
            qunsetenv("TZ");
            tzset();
        }
    }

private:
    // tzset makes the C library reread TZ at once rather than keep the zone it loaded earlier.
    static void set(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    bool m_had;
    QByteArray m_old;
};

// Builds one complaint as the list route returns it. job_id is 88000 plus the id, so complaint 7
// carries job 88007, which the chat header shows. updated_at and last_message_time both take
// lastTime.
Json complaint(qint64 id, const char *status, const char *lastMessage = "Any news?",
               const char *lastTime = "2025-01-15T09:41:00", double amount = 1500, const char *provider = "dialog")
{
    return Json{{"id", id},
                {"job_id", 88000 + id},
                {"status", status},
                {"created_at", "2025-01-14T08:00:00"},
                {"updated_at", lastTime},
                {"phone_number", "0771234567"},
                {"amount", amount},
                {"provider", provider},
                {"transaction_date", "2025-01-14T07:55:00"},
                {"last_message", lastMessage},
                {"last_message_time", lastTime}};
}

// One thread entry in the shape the complaint_messages script hands back.
Json message(qint64 id, const char *role, const char *text, const char *created = "2025-01-15T09:00:00")
{
    return Json{{"id", id}, {"role", role}, {"message", text}, {"created_at", created}};
}

// Runs a builder's JSON through ComplaintModel::fromJson and takes the model it holds.
ComplaintModel model(const Json &json)
{
    return *ComplaintModel::fromJson(json);
}

// Builds a message directly, skipping JSON, so rowsOf can be fed odd roles and unreadable stamps;
// the text is always "text" because only role, time and attachment matter to the rows under test.
ComplaintMessageModel msg(const char *role, const QString &created, std::optional<QString> link = std::nullopt,
                          std::optional<QString> kind = std::nullopt)
{
    ComplaintMessageModel m;
    m.role = QString::fromLatin1(role);
    m.message = QStringLiteral("text");
    m.createdTime = created;
    m.fileLink = std::move(link);
    m.attachmentKind = std::move(kind);
    return m;
}
} // namespace

// Qt Test runs each private slot as a test, calling init before and cleanup after every one;
// ShellHolders supplies the shared holders that makeHolders and dropHolders build and tear down.
class TestComplaintsScreen : public QObject, public ShellHolders {
    Q_OBJECT

    // The messages of each complaint the scripted office answers with.
    QHash<QString, Json> threads;
    // Installed as the ImagePicker instance in init; tests queue its answers and read back what
    // was asked of it in picks.
    FakeImagePicker picker;

    // Gives a started chat whose poll runs on a ManualTicks the test fires by hand. The tick
    // source is set before start so the poll never takes the real timer; start then
    // firstFrameShown follow the screen's own order.
    std::unique_ptr<ComplaintChatScreenState> openChat(ManualTicks *&ticks)
    {
        auto chat = ScreenState::make<ComplaintChatScreenState>(context.get());
        ticks = new ManualTicks;
        chat->setTickSource(ticks);
        chat->start();
        chat->firstFrameShown();
        return chat;
    }

    // Page 12 with that complaint, as a tap on its row makes it.
    void showComplaint(qint64 id)
    {
        // The complaint is made active before the page changes, so the chat sees page 12 and a
        // complaint together.
        activate(id);
        appData->setTabIndex(ShellPage::ComplaintChat);
    }

    // A copy: making it active may drop the one before from the list.
    void activate(qint64 id)
    {
        // Searches the list by id; the first match wins.
        for (const ComplaintModel &c : appData->complaints())
            if (c.id == id) {
                const ComplaintModel chosen = c;
                appData->setActiveComplaint(chosen);
                return;
            }
        // QFAIL only returns from this helper; the test is already marked failed.
        QFAIL("no such complaint");
    }

    // Scripts the list reply, then blocks until the fetch has finished, so the list holds these
    // complaints when the next line runs.
    void loadComplaints(const Json &list)
    {
        fx->reply("list_complaints", okReply(list));
        QCoro::waitFor(appData->fetchComplaints(true));
    }

    // Collects the complaint_id of every complaint_messages request, in the order sent, so tests
    // can compare whole poll sequences. A request without the query item counts as an empty id.
    QStringList messageFetches() const
    {
        QStringList ids;
        for (const ServerRequest &r : fx->server.requests())
            if (routeOf(r) == "complaint_messages")
                ids << r.queryValue("complaint_id").value_or(QString());
        return ids;
    }

    // False when the sheet never reaches the top before Waits gives up, which fails the QVERIFY
    // around it.
    static bool sheetOpens()
    {
        return Waits::until([] { return Root::dialogs().topComponent() == "ShareAttachmentSheet"; });
    }

    // Writes a real 8 by 8 JPEG so the upload carries real bytes; the test later compares the file
    // part with this file's contents.
    QString pictureFile(const QString &name)
    {
        const QString path = fx->imageDir.filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path, "JPEG");
        return path;
    }

private slots:
    // Order matters here. The back office and its default replies come first; the messages script
    // reads threads when each request arrives, so a test can fill threads after init. Clearing the
    // recorded requests after makeHolders keeps anything sent while the holders were built out of
    // messageFetches and fx->count.
    void init()
    {
        openBackOffice();
        fx->reply("list_complaints", okReply(Json::array()));
        threads.clear();
        // A complaint with no entry in threads answers with an empty array.
        fx->script("complaint_messages", [this](const ServerRequest &r) {
            const QString id = r.queryValue("complaint_id").value_or(QString());
            return ServerReply::json(okReply(threads.value(id, Json::array())));
        });
        makeHolders();
        fx->server.clearRequests();
        // The member picker is reset before it is installed, so answers and picks from the
        // previous test are gone.
        picker = FakeImagePicker();
        ImagePicker::setInstance(&picker);
    }

    void cleanup()
    {
        // Dialogs left open, such as a sheet a test never answered, would otherwise be on top at
        // the next test's sheetOpens.
        Root::dialogs().dismissAll();
        // Uninstalled before the holders go.
        ImagePicker::setInstance(nullptr);
        ComplaintTexts::setClock({});
        dropHolders();
    }

    // ---- texts ----------------------------------------------------------------------------

    void rowTexts_data()
    {
        // Status words match regardless of case ("Processing", "Refunded"), while an unknown word
        // is shown upper-cased in the grey used for closed. Colours are #AARRGGBB strings.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("lastMessage");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("shown");
        QTest::newRow("open") << "open" << "Any news?" << "OPEN" << "#ffef5350" << "Any news?";
        QTest::newRow("processing") << "Processing" << "Checking" << "PROCESSING" << "#ffff9800" << "Checking";
        QTest::newRow("refunded") << "Refunded" << "Done" << "REFUNDED" << "#ff4caf50" << "Done";
        QTest::newRow("closed") << "closed" << "Bye" << "CLOSED" << "#ff9e9e9e" << "Bye";
        // An empty last message shows "No messages yet" and sets hasMessage false.
        QTest::newRow("unknown word") << "in_progress" << "" << "IN_PROGRESS" << "#ff9e9e9e" << "No messages yet";
    }

    // Operator in upper case, the amount fixed to two places without grouping, the status in
    // its own colour, and a row without a last message says so.
    void rowTexts()
    {
        QFETCH(QString, status);
        QFETCH(QString, lastMessage);
        QFETCH(QString, label);
        QFETCH(QString, colour);
        QFETCH(QString, shown);
        // Now is 12:00 on 15 January and the stamp is 09:41 that day, so the row shows the clock
        // time "09:41 AM" rather than a date.
        const QVariantMap row = ComplaintListScreenState::rowOf(
            model(complaint(7, status.toUtf8(), lastMessage.toUtf8(), "2025-01-15T09:41:00", 1500, "dialog")),
            QDateTime(QDate(2025, 1, 15), QTime(12, 0)));
        QCOMPARE(row.value("key").toLongLong(), 7);
        // Operator "dialog" and amount 1500 give "DIALOG • Rs. 1500.00".
        QCOMPARE(row.value("line").toString(), QString::fromUtf8("DIALOG \u2022 Rs. 1500.00"));
        QCOMPARE(row.value("status").toString(), label);
        QCOMPARE(row.value("statusColor").toString(), colour);
        QCOMPARE(row.value("message").toString(), shown);
        QCOMPARE(row.value("hasMessage").toBool(), !lastMessage.isEmpty());
        QCOMPARE(row.value("time").toString(), QString("09:41 AM"));
    }

    void times_data()
    {
        QTest::addColumn<QByteArray>("zone");
        // Only its date and clock time are used; times() rebuilds it in the zone of the row.
        QTest::addColumn<QDateTime>("now"); // local, in that zone
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("rowTime");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("bubbleTime");
        const QByteArray colombo = "Asia/Colombo";
        const QByteArray newYork = "America/New_York";
        // All Colombo rows measure against noon on 12 March 2025.
        const QDateTime noon(QDate(2025, 3, 12), QTime(12, 0));
        // The bubble always shows the clock time; the row shows a time for today and "dd Mon"
        // otherwise, and the separator says Today, Yesterday or the full date.
        QTest::newRow("today") << colombo << noon << "2025-03-12T09:41:00" << "09:41 AM" << "Today" << "09:41 AM";
        // A space between date and time parses like the T.
        QTest::newRow("today, blank separator") << colombo << noon << "2025-03-12 15:07:00" << "03:07 PM" << "Today"
                                                << "03:07 PM";
        QTest::newRow("yesterday") << colombo << noon << "2025-03-11T23:59:00" << "11 Mar" << "Yesterday" << "11:59 PM";
        QTest::newRow("earlier") << colombo << noon << "2025-03-05T08:00:00" << "05 Mar" << "05 March 2025"
                                 << "08:00 AM";
        // 20:00 UTC is 01:30 the next morning in Colombo.
        QTest::newRow("utc converted") << colombo << noon << "2025-03-11T20:00:00Z" << "01:30 AM" << "Today"
                                       << "01:30 AM";
        // Colombo is itself +05:30, so the offset leaves the wall time at 00:30, still today.
        QTest::newRow("offset converted") << colombo << noon << "2025-03-12T00:30:00+05:30" << "12:30 AM" << "Today"
                                          << "12:30 AM";
        // An empty or unreadable stamp gives empty text in all three places.
        QTest::newRow("empty") << colombo << noon << "" << "" << "" << "";
        QTest::newRow("not a date") << colombo << noon << "soon" << "" << "" << "";
        // The day after a clock change: midnight less 86,400 s is not the day before.
        QTest::newRow("after spring forward") << newYork << QDateTime(QDate(2025, 3, 10), QTime(9, 0))
                                              << "2025-03-09T12:00:00" << "09 Mar" << "Yesterday" << "12:00 PM";
        // Now is 00:10 on 10 March; 86,400 s earlier is 23:10 on 8 March, since 9 March ran only
        // 23 hours, yet a stamp from 9 March still reads Yesterday.
        QTest::newRow("after spring forward, early") << newYork << QDateTime(QDate(2025, 3, 10), QTime(0, 10))
                                                     << "2025-03-09T00:15:00" << "09 Mar" << "Yesterday" << "12:15 AM";
        // 2 November ran 25 hours; the stamp is still one calendar day back from 3 November.
        QTest::newRow("after fall back") << newYork << QDateTime(QDate(2025, 11, 3), QTime(9, 0))
                                         << "2025-11-02T00:30:00" << "02 Nov" << "Yesterday" << "12:30 AM";
        // Two calendar days back, so a full date and no Yesterday.
        QTest::newRow("two days after fall back") << newYork << QDateTime(QDate(2025, 11, 4), QTime(9, 0))
                                                  << "2025-11-02T23:30:00" << "02 Nov" << "02 November 2025"
                                                  << "11:30 PM";
        // 03:30 is just after the skipped hour on 9 March; with now 23:00 the same day it is
        // Today.
        QTest::newRow("on the change day") << newYork << QDateTime(QDate(2025, 3, 9), QTime(23, 0))
                                           << "2025-03-09T03:30:00" << "03:30 AM" << "Today" << "03:30 AM";
    }

    void times()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QString, stamp);
        QFETCH(QString, rowTime);
        QFETCH(QString, separator);
        QFETCH(QString, bubbleTime);
        // Set for this row only; the scope restores TZ even when a comparison fails.
        ZoneScope local(zone);
        // Rebuilt after the zone is set so its wall time is read as local time in that zone, not
        // in the zone when the data row was made.
        const QDateTime here(now.date(), now.time(), Qt::LocalTime);
        QCOMPARE(ComplaintTexts::lastMessageTime(stamp, here), rowTime);
        QCOMPARE(ComplaintTexts::separatorText(stamp, here.date()), separator);
        QCOMPARE(ComplaintTexts::messageTime(stamp), bubbleTime);
    }

    void attachments_data()
    {
        QTest::addColumn<QString>("link");
        // "-" stands for no kind, since the column cannot hold an empty optional.
        QTest::addColumn<QString>("kind"); // "-" for none
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("name");
        const QString base = "http://127.0.0.1:1/uploads/";
        // Names over 20 characters keep the first 10 and the last 8 around "...": "report_202" +
        // "..." + "sion.pdf".
        QTest::newRow("long name") << base + "report_2025_march_final_version.pdf" << "document" << "file"
                                   << "report_202...sion.pdf";
        // Exactly 20 characters stays whole; 21 is the first length that is cut.
        QTest::newRow("twenty characters") << base + "abcdefghij_klmno.pdf" << "document" << "file"
                                           << "abcdefghij_klmno.pdf";
        QTest::newRow("twenty-one characters") << base + "abcdefghij_klmnop.pdf" << "document" << "file"
                                               << "abcdefghij...mnop.pdf";
        // Without a kind the view is a picture; with one the match is exact, so "Image" falls to
        // file.
        QTest::newRow("no kind is a picture") << base + "photo.jpg" << "-" << "image" << "photo.jpg";
        QTest::newRow("kinds are exact") << base + "photo.jpg" << "Image" << "file" << "photo.jpg";
        QTest::newRow("voice") << base + "note.m4a" << "voice" << "voice" << "note.m4a";
        QTest::newRow("audio") << base + "song.mp3" << "audio" << "audio" << "song.mp3";
        // A link without a slash is its own file name.
        QTest::newRow("no slash") << "justaname.txt" << "document" << "file" << "justaname.txt";
        // The link "local" means an upload in progress, whatever the kind.
        QTest::newRow("upload under way") << "local" << "image" << "uploading" << "local";
        // Characters are counted as whole code points: five emoji plus "abcde" make the first 10,
        // so no emoji is split between its UTF-16 halves.
        QTest::newRow("not cut inside a character")
            << base + QString::fromUtf8("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600abcdefghijklmnop.png")
            << "document" << "file" << QString::fromUtf8("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600abcde...mnop.png");
    }

    void attachments()
    {
        QFETCH(QString, link);
        QFETCH(QString, kind);
        QFETCH(QString, view);
        QFETCH(QString, name);
        // Turns the "-" marker back into an empty optional before calling.
        const std::optional<QString> k = kind == "-" ? std::nullopt : std::optional<QString>(kind);
        QCOMPARE(ComplaintTexts::attachmentView(link, k), view);
        // fileName takes what follows the last slash; shortFileName then applies the 10-and-8 cut.
        QCOMPARE(ComplaintTexts::shortFileName(ComplaintTexts::fileName(link)), name);
    }

    // Separators by local day (an unreadable stamp: an empty one first, none later), and
    // only the exact role "user" is the agent's.
    void messageRows()
    {
        // Colombo local time, so the 12 March stamps are today against the date passed below.
        ZoneScope local("Asia/Colombo");
        const QList<ComplaintMessageModel> thread{
            msg("nonsense", "not a date"),
            msg("User", "2025-03-11T23:59:00"),
            msg("user", "2025-03-12T00:01:00"),
            msg("support", "2025-03-12T08:00:00", "http://127.0.0.1:1/uploads/a.pdf", "document"),
            msg("support", "garbage"),
            msg("user", "2025-03-12T09:00:00", "local", "image"),
        };
        // One row per message, in order; nothing is dropped for a bad stamp or role.
        const QVariantList rows = ComplaintChatScreenState::rowsOf(thread, QDate(2025, 3, 12));
        QCOMPARE(rows.size(), 6);
        auto at = [&](int i, const char *key) { return rows.at(i).toMap().value(key); };
        // The unreadable first row gets a separator with no text; the 11 March row after it gets
        // none, and the change to 12 March gets Today. The later "garbage" row and the 09:00 row
        // after it get no separator.
        const QList<bool> separators{true, false, true, false, false, false};
        const QStringList texts{"", "", "Today", "", "", ""};
        // "User" is not own; only the exact "user" is.
        const QList<bool> own{false, false, true, false, false, true};
        const QStringList times{"", "11:59 PM", "12:01 AM", "08:00 AM", "", "09:00 AM"};
        // The document link shows as file, and the "local" link as uploading even with kind image.
        const QStringList views{"none", "none", "none", "file", "none", "uploading"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(at(i, "separator").toBool(), separators.at(i));
            QCOMPARE(at(i, "separatorText").toString(), texts.at(i));
            QCOMPARE(at(i, "own").toBool(), own.at(i));
            QCOMPARE(at(i, "time").toString(), times.at(i));
            QCOMPARE(at(i, "attachment").toString(), views.at(i));
        }
        // The name is the link's last path part.
        QCOMPARE(at(3, "fileName").toString(), QString("a.pdf"));

        // Same day: no separator; 23:59 then 00:01: one.
        const QVariantList pair = ComplaintChatScreenState::rowsOf(
            {msg("user", "2025-03-11T23:59:00"), msg("user", "2025-03-12T00:01:00"), msg("user", "2025-03-12T10:00:00")},
            QDate(2025, 3, 12));
        QCOMPARE(pair.at(0).toMap().value("separatorText").toString(), QString("Yesterday"));
        QVERIFY(pair.at(1).toMap().value("separator").toBool());
        QVERIFY(!pair.at(2).toMap().value("separator").toBool());
    }

    // ---- the list --------------------------------------------------------------------------

    // After the first frame a silent fetch; a pull raises the shared flag and keeps the rows.
    void listLoadsAndRefreshes()
    {
        // Before the first frame the screen shows loading; the list fetch only starts at
        // firstFrameShown.
        auto list = ScreenState::make<ComplaintListScreenState>(context.get());
        list->start();
        QCOMPARE(list->listState(), QString("loading"));
        // The 150 ms delay leaves time for a loading flag to be raised if the first-frame fetch
        // raised it.
        fx->reply("list_complaints", okReply(Json::array({complaint(7, "open"), complaint(9, "refunded", "")})), 150);
        list->firstFrameShown();
        QTRY_COMPARE(list->rows()->count(), 2);
        // The first-frame fetch never set loadingSeen.
        QVERIFY(!loadingSeen);
        QCOMPARE(list->rows()->get(1).value("message").toString(), QString("No messages yet"));

        // The reply waits until the returned flag is set to true, so the test can look at the
        // screen mid-refresh.
        auto answer = fx->replyHeld("list_complaints", okReply(Json::array({complaint(9, "refunded", "")})));
        list->refresh();
        QVERIFY(list->refreshing());
        QTRY_VERIFY(appData->isLoading());
        QCOMPARE(list->listState(), QString("list")); // the rows stay meanwhile
        QCOMPARE(list->rows()->count(), 2);
        *answer = true;
        QTRY_VERIFY(!list->refreshing());
        QCOMPARE(list->rows()->count(), 1);
        // Two fetches: the one at the first frame and this refresh.
        QCOMPARE(fx->count("list_complaints"), 2);

        // Nothing and a foreground fetch: the spinner; nothing and none: the empty state.
        fx->reply("list_complaints", okReply(Json::array()));
        // Empties the list first, so the next refresh has no rows to keep and shows the spinner.
        QCoro::waitFor(appData->fetchComplaints());
        answer = fx->replyHeld("list_complaints", okReply(Json::array()));
        list->refresh();
        QTRY_COMPARE(list->listState(), QString("loading"));
        *answer = true;
        QTRY_COMPARE(list->listState(), QString("empty"));

        // A failed fetch changes nothing.
        loadComplaints(Json::array({complaint(7, "open")}));
        fx->reply("list_complaints", failReply());
        // Awaited, so the failed fetch has finished before the row count is checked.
        QCoro::waitFor(list->runRefresh());
        QCOMPARE(list->rows()->count(), 1);
    }

    void listOpensTheChatAndGoesBack()
    {
        loadComplaints(Json::array({complaint(7, "open"), complaint(9, "closed")}));
        auto list = ScreenState::make<ComplaintListScreenState>(context.get());
        appData->setTabIndex(ShellPage::ComplaintList);
        // Opening a row sets the active complaint and switches to the chat page.
        list->open(9);
        QCOMPARE(appData->activeComplaint()->id, 9);
        QCOMPARE(appData->tabIndex(), int(ShellPage::ComplaintChat));
        // An id not in the list changes neither the active complaint nor the page.
        list->open(12345); // gone meanwhile: nothing
        QCOMPARE(appData->activeComplaint()->id, 9);
        list->goBack();
        // Back from the list goes Home.
        QCOMPARE(appData->tabIndex(), int(ShellPage::Home));
    }

    // ---- the chat: following the active complaint ------------------------------------------

    // Page 12 with complaint 7: its messages and the list at once, then every tick; page 11
    // stops it; back on 12 it starts over; complaint 9 moves the poll to 9 alone.
    void pollFollowsPageAndComplaint()
    {
        loadComplaints(Json::array({complaint(7, "open"), complaint(9, "open")}));
        // The agent wrote in both, so leaving the page keeps them.
        threads["7"] = Json::array({message(1, "user", "Any news?")});
        threads["9"] = Json::array({message(2, "user", "Any news?")});
        fx->server.clearRequests();
        ManualTicks *ticks = nullptr;
        auto chat = openChat(ticks);
        // Started but no page or complaint yet, so nothing polls.
        QVERIFY(!chat->isPolling());

        showComplaint(7);
        QCOMPARE(chat->polledComplaint(), std::optional<qint64>(7));
        QVERIFY(ticks->active);
        // Ticks every 3000 ms, but this test fires them itself.
        QCOMPARE(ticks->interval, 3000);
        QTRY_COMPARE(messageFetches(), QStringList{"7"});
        QTRY_COMPARE(fx->count("list_complaints"), 1);

        // Changes that keep page and complaint restart nothing.
        QCoro::waitFor(appData->fetchComplaints(true));
        QCOMPARE(ticks->starts, 1);
        ticks->fire();
        ticks->fire();
        // The first fetch plus two fired ticks make three fetches for 7.
        QTRY_COMPARE(messageFetches(), (QStringList{"7", "7", "7"}));

        appData->setTabIndex(ShellPage::ComplaintList);
        QVERIFY(!ticks->active);
        QVERIFY(!chat->polledComplaint());
        // Waits long enough for any late fetch to show up before counting.
        QTest::qWait(50);
        QCOMPARE(messageFetches().size(), 3);

        appData->setTabIndex(ShellPage::ComplaintChat);
        QTRY_COMPARE(messageFetches().size(), 4);
        // Three list fetches: the poll's first, the forced one above and this restart.
        QTRY_COMPARE(fx->count("list_complaints"), 3);
        QCOMPARE(ticks->starts, 2);

        activate(9);
        QCOMPARE(chat->polledComplaint(), std::optional<qint64>(9));
        ticks->fire();
        // Making 9 active fetches it at once, and the fired tick fetches it again; nothing more
        // for 7.
        QTRY_COMPARE(messageFetches(), (QStringList{"7", "7", "7", "7", "9", "9"}));

        // No active complaint: idle.
        appData->setTabIndex(ShellPage::Home);
        // On Home nothing is polled.
        QVERIFY(!chat->isPolling());
    }

    // A tick that finds the page or the complaint changed ends the poll instead of fetching.
    void staleTickStopsThePoll()
    {
        loadComplaints(Json::array({complaint(7, "open")}));
        threads["7"] = Json::array({message(1, "user", "Any news?")});
        ManualTicks *ticks = nullptr;
        auto chat = openChat(ticks);
        showComplaint(7);
        QTRY_COMPARE(messageFetches().size(), 1);
        // The page number changes before the listener has heard of it.
        {
            // Blocks appData's signals so the chat never hears of the page change; only the tick's
            // own check can see it.
            const QSignalBlocker quiet(appData.get());
            appData->setTabIndex(ShellPage::Profile);
        }
        ticks->fire();
        // The tick stopped the ticks and cleared the polled complaint rather than fetching.
        QVERIFY(!ticks->active);
        QVERIFY(!chat->polledComplaint());
        QTest::qWait(50);
        QCOMPARE(messageFetches().size(), 1);
    }

    // The real clock: at once, then every interval; gone with the page.
    void pollOnTheClock()
    {
        // No ManualTicks here, so this interval drives a real timer; 60 ms keeps the test short.
        context->setRefreshIntervals({.complaintChat = std::chrono::milliseconds(60)});
        loadComplaints(Json::array({complaint(7, "open")}));
        threads["7"] = Json::array({message(1, "user", "Any news?")});
        auto chat = ScreenState::make<ComplaintChatScreenState>(context.get());
        chat->start();
        chat->firstFrameShown();
        showComplaint(7);
        // At least four fetches shows the timer firing repeatedly, not just the first fetch.
        QTRY_VERIFY(messageFetches().size() >= 4);
        appData->setTabIndex(ShellPage::ComplaintList);
        // Lets requests already under way finish, so the count below is final.
        QVERIFY(fx->waitForQuiet());
        const qsizetype stopped = messageFetches().size();
        // About four intervals pass with no new fetch.
        QTest::qWait(250);
        QCOMPARE(messageFetches().size(), stopped);

        appData->setTabIndex(ShellPage::ComplaintChat);
        QTRY_VERIFY(messageFetches().size() >= stopped + 2);
        // Destroying the screen stops its poll as leaving the page does.
        chat.reset();
        QVERIFY(fx->waitForQuiet());
        const qsizetype closed = messageFetches().size();
        QTest::qWait(250);
        QCOMPARE(messageFetches().size(), closed);
    }

    // The header, its live status from the list copy, and the messages of the active one.
    void headerAndMessages()
    {
        // Amount 1234.5 shows as "Rs. 1234.50"; operator "mobitel" as "MOBITEL"; id 7 gives job
        // #88007.
        loadComplaints(Json::array({complaint(7, "open", "x", "2025-01-15T09:41:00", 1234.5, "mobitel")}));
        threads["7"] = Json::array({message(1, "support", "Hello"), message(2, "user", "Still no credit")});
        ManualTicks *ticks = nullptr;
        auto chat = openChat(ticks);
        // Before a complaint is active there is no header.
        QVERIFY(!chat->hasComplaint());
        showComplaint(7);
        QCOMPARE(chat->title(), QString("0771234567"));
        QCOMPARE(chat->complaintLine(), QString("Complaint ID: #7"));
        QCOMPARE(chat->rechargeLine(), QString("Recharge of Rs. 1234.50"));
        QCOMPARE(chat->operatorLine(), QString::fromUtf8("Operator: MOBITEL \u2022 Job: #88007"));
        QCOMPARE(chat->status(), QString("OPEN"));
        QCOMPARE(chat->statusColor(), QColor(0xFFEF5350));
        QTRY_COMPARE(chat->messages()->count(), 2);
        // The second message has role "user", so it is own.
        QCOMPARE(chat->messages()->get(1).value("own").toBool(), true);

        // The list copy leads: a refresh that says refunded turns the pill green.
        loadComplaints(Json::array({complaint(7, "Refunded")}));
        // The status comes from the list's copy of complaint 7, not the active copy set when the
        // chat opened.
        QCOMPARE(chat->status(), QString("REFUNDED"));
        QCOMPARE(chat->statusColor(), QColor(0xFF4CAF50));
        // Not in the list: the active copy's own status.
        loadComplaints(Json::array());
        // With 7 gone from the list, the active copy's "open" is shown.
        QCOMPARE(chat->status(), QString("OPEN"));
    }

    // The list scrolls when it grows past the most it has shown, never for a shorter thread.
    void scrollsOnlyWhenTheThreadGrows()
    {
        loadComplaints(Json::array({complaint(7, "open"), complaint(9, "open")}));
        threads["7"] = Json::array({message(1, "support", "a"), message(2, "user", "b"), message(3, "support", "c")});
        threads["9"] = Json::array({message(4, "support", "a"), message(5, "user", "b")});
        ManualTicks *ticks = nullptr;
        auto chat = openChat(ticks);
        QSignalSpy scrolls(chat.get(), &ComplaintChatScreenState::scrollToEndRequested);
        showComplaint(7);
        QTRY_COMPARE(chat->messages()->count(), 3);
        // Three messages where none were shown: one scroll.
        QCOMPARE(scrolls.count(), 1);
        ticks->fire();
        QTest::qWait(50);
        // A tick that brings the same three adds no scroll.
        QCOMPARE(scrolls.count(), 1);

        showComplaint(9);
        QTRY_COMPARE(chat->messages()->count(), 2);
        threads["9"].push_back(message(6, "support", "c"));
        ticks->fire();
        QTRY_COMPARE(chat->messages()->count(), 3);
        // Complaint 9 growing to three is not past the three already shown for complaint 7, so no
        // scroll: the most shown carries across complaints.
        QCOMPARE(scrolls.count(), 1);
        threads["9"].push_back(message(7, "support", "d"));
        ticks->fire();
        // Four is past three, so it scrolls.
        QTRY_COMPARE(scrolls.count(), 2);
    }

    // ---- the chat: sending ------------------------------------------------------------------

    // The trimmed text as JSON; the field clears at once and stays usable; blanks send nothing.
    void sendsTheTrimmedText()
    {
        loadComplaints(Json::array({complaint(7, "open")}));
        // The 150 ms delay keeps the send in flight while the screen is checked.
        fx->reply("send_complaint_message", okReply(message(901, "user", "Still no credit")), 150);
        ManualTicks *ticks = nullptr;
        auto chat = openChat(ticks);
        showComplaint(7);
        QTRY_COMPARE(messageFetches().size(), 1);
        QSignalSpy scrolls(chat.get(), &ComplaintChatScreenState::scrollToEndRequested);

        chat->messageField()->setText("   \n ");
        chat->sendMessage();
        QTest::qWait(50);
        QCOMPARE(fx->count("send_complaint_message"), 0);
        // Whitespace only: nothing goes out and the field keeps what was typed.
        QCOMPARE(chat->messageField()->text(), QString("   \n "));
        QVERIFY(!chat->isSending());

        chat->messageField()->setText("  Still no credit \n");
        chat->sendMessage();
        QVERIFY(chat->isSending());
        // The field clears before the reply, yet stays enabled with the usual hint so the agent
        // can keep typing.
        QCOMPARE(chat->messageField()->text(), QString());
        QVERIFY(!chat->canSend());
        QVERIFY(chat->fieldEnabled());
        QCOMPARE(chat->fieldHint(), QString("Type your message..."));
        // The thread was empty, so the one row is the local copy shown before the server answers.
        QCOMPARE(chat->messages()->count(), 1); // the local message, at once
        chat->sendMessage(); // the button is off meanwhile
        QTRY_VERIFY(!chat->isSending());
        QCOMPARE(fx->count("send_complaint_message"), 1);
        const ServerRequest *sent = fx->last("send_complaint_message");
        QCOMPARE(sent->method, QByteArray("POST"));
        QCOMPARE(sent->mediaType(), QByteArray("application/json"));
        // The text is trimmed at both ends and the id goes as a JSON number.
        QCOMPARE(sent->body, QByteArray(R"({"complaint_id":7,"message":"Still no credit"})"));
        QVERIFY(scrolls.count() >= 1);
        // The server's message, key 901, has taken the local one's place.
        QCOMPARE(chat->messages()->get(0).value("key").toLongLong(), 901);

        // Mend: refused, the message goes again, and what was typed comes back with a word on
        // why; unless the agent has started another one meanwhile.
        QStringList told;
        auto c = connect(&Root::toasts(), &ToastHub::toastRequested, this,
                         [&told](const Toast &t) { told << t.message; });
        fx->reply("send_complaint_message", failReply("Complaint is closed"));
        chat->messageField()->setText("Again ");
        // Awaited, so the failure and its toast have happened before the checks.
        QCoro::waitFor(chat->runSendMessage());
        QCOMPARE(chat->messages()->count(), 1);
        // The untrimmed text as typed comes back into the field, and the failed local row is gone.
        QCOMPARE(chat->messageField()->text(), QString("Again "));
        QVERIFY(!chat->isSending());
        QCOMPARE(told, QStringList{"Message not sent: Complaint is closed"});
        fx->reply("send_complaint_message", failReply("Complaint is closed"), 150);
        // Not awaited yet, so the field can be changed while the send is in flight.
        auto sending = chat->runSendMessage();
        chat->messageField()->setText("typing on");
        QCoro::waitFor(std::move(sending));
        // What was typed meanwhile stays; only the toast tells of the failure.
        QCOMPARE(chat->messageField()->text(), QString("typing on"));
        QCOMPARE(told.size(), 2);
        disconnect(c);
    }

    // The sheet, then the picker: the picture goes as an upload with an empty text; while it
    // goes, neither button works and the field is off with its upload hint.
    void sendsAPictureAsAnUpload()
    {
        loadComplaints(Json::array({complaint(7, "open")}));
        // Held, so the upload state can be checked before the reply comes.
        const auto answer = fx->replyHeld("send_complaint_message", okReply(message(902, "user", "")));
        ManualTicks *ticks = nullptr;
        auto chat = openChat(ticks);
        showComplaint(7);
        picker.camera = false;
        const QString picture = pictureFile("receipt.jpg");
        picker.answers << ImageResult::picked(picture);

        chat->sendAttachment();
        QVERIFY(sheetOpens());
        DialogHost &host = Root::dialogs();
        const QVariantMap shown = host.data(host.index(host.count() - 1), DialogHost::PropertiesRole).toMap();
        // The sheet is told there is no camera because the picker says so.
        QCOMPARE(shown.value("cameraAvailable").toBool(), false);
        host.answer(host.topDialogId(), QStringLiteral("gallery"));

        QTRY_VERIFY(chat->isUploading());
        QCOMPARE(picker.picks.size(), 1);
        QVERIFY(picker.picks.first().first == ImageSource::Gallery);
        // The pick came from the gallery, and its second value is 75.
        QCOMPARE(picker.picks.first().second, 75);
        QVERIFY(!chat->canSend());
        QVERIFY(!chat->fieldEnabled());
        QCOMPARE(chat->fieldHint(), QString("Uploading file..."));
        QCOMPARE(chat->messages()->get(0).value("attachment").toString(), QString("uploading"));
        // A local row shows the upload at once with the text "File attachment".
        QCOMPARE(chat->messages()->get(0).value("text").toString(), QString("File attachment"));
        *answer = true;
        QTRY_VERIFY(!chat->isUploading());

        const ServerRequest *sent = fx->last("send_complaint_message");
        QVERIFY(sent);
        QCOMPARE(sent->mediaType(), QByteArray("multipart/form-data"));
        const auto parts = parseMultipart(*sent);
        QVERIFY(parts);
        // Three parts in this order: the id as a plain field without a file name, an empty
        // message, then the file with its name, type and bytes.
        QCOMPARE(parts->size(), 3);
        QCOMPARE(parts->at(0).name, QByteArray("complaint_id"));
        QCOMPARE(parts->at(0).data, QByteArray("7"));
        QVERIFY(!parts->at(0).fileName);
        QCOMPARE(parts->at(1).name, QByteArray("message"));
        QCOMPARE(parts->at(1).data, QByteArray());
        QCOMPARE(parts->at(2).name, QByteArray("file"));
        QCOMPARE(parts->at(2).fileName, std::optional<QByteArray>("receipt.jpg"));
        QCOMPARE(parts->at(2).contentType, QByteArray("image/jpeg"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(parts->at(2).data, file.readAll());

        // A picture whose reply is lost is told, not dropped in silence: as maybe on the server.
        QStringList told;
        auto c = connect(&Root::toasts(), &ToastHub::toastRequested, this,
                         [&told](const Toast &t) { told << t.message; });
        // The server drops the connection without replying.
        fx->script("send_complaint_message", [](const ServerRequest &) { return ServerReply::hangUp(); });
        picker.answers << ImageResult::picked(picture);
        chat->sendAttachment();
        QVERIFY(sheetOpens());
        host.answer(host.topDialogId(), QStringLiteral("gallery"));
        // The toast says the server may have received the picture.
        QTRY_COMPARE(told, QStringList{"Upload error: Connection closed by the server. The server may have "
                                       "received this request: check the chat before sending it again."});
        // The upload state ends after the toast.
        QTRY_VERIFY(!chat->isUploading());
        disconnect(c);
    }

    // A cancelled or failed pick, or a sheet closed without a choice, sends nothing and
    // never shows the upload state.
    void nothingPickedSendsNothing_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("fails");
        // The cancelled row queues no picker answer; the camera row queues a failure.
        QTest::newRow("cancelled") << "gallery" << false;
        QTest::newRow("no camera here") << "camera" << true;
        // An empty choice means tapping outside the sheet.
        QTest::newRow("sheet closed") << "" << false;
    }

    void nothingPickedSendsNothing()
    {
        QFETCH(QString, choice);
        QFETCH(bool, fails);
        loadComplaints(Json::array({complaint(7, "open")}));
        ManualTicks *ticks = nullptr;
        auto chat = openChat(ticks);
        showComplaint(7);
        if (fails)
            picker.answers << ImageResult::failed("No camera is available on this device");
        bool uploading = false;
        // Records whether any change ever showed the upload state, not just the final one.
        connect(chat.get(), &ComplaintChatScreenState::changed, this, [&] { uploading |= chat->isUploading(); });

        // The awaitable form, so the test can answer the sheet and then wait for the whole
        // attempt.
        auto running = chat->runSendAttachment();
        QVERIFY(sheetOpens());
        DialogHost &host = Root::dialogs();
        if (choice.isEmpty())
            host.tapOutside(host.topDialogId());
        else
            host.answer(host.topDialogId(), choice);
        QCoro::waitFor(std::move(running));
        // Closing the sheet never reaches the picker; a choice asks it once.
        QCOMPARE(picker.picks.size(), choice.isEmpty() ? 0 : 1);
        QVERIFY(!uploading);
        QCOMPARE(fx->count("send_complaint_message"), 0);
        QCOMPARE(chat->messages()->count(), 0);
    }

    // Attachments open as server addresses: http(s) only, never while still uploading.
    void attachmentsOpenAsServerAddresses()
    {
        loadComplaints(Json::array({complaint(7, "open")}));
        ManualTicks *ticks = nullptr;
        auto chat = openChat(ticks);
        // Only the http link launches; the file: URL and "local" are ignored.
        chat->openAttachment("http://127.0.0.1:1/uploads/3-report.pdf");
        chat->openAttachment("file:///etc/passwd");
        chat->openAttachment("local");
        QTRY_COMPARE(platform->urlLauncher.launched.size(), 1);
        // Gives any late launch time to appear before the exact list is compared.
        QTest::qWait(50);
        QCOMPARE(platform->urlLauncher.launched,
                 QList<QUrl>{QUrl("http://127.0.0.1:1/uploads/3-report.pdf")});
        // The launcher says it cannot open, so even an https link is not launched.
        platform->urlLauncher.canOpen = false;
        chat->openAttachment("https://127.0.0.1:1/uploads/4-a.png");
        QTest::qWait(50);
        QCOMPARE(platform->urlLauncher.launched.size(), 1);
    }

    void chatBackGoesToTheList()
    {
        ManualTicks *ticks = nullptr;
        // No complaint is needed for back to work.
        auto chat = openChat(ticks);
        appData->setTabIndex(ShellPage::ComplaintChat);
        chat->goBack();
        // Back from the chat goes to the list, not Home.
        QCOMPARE(appData->tabIndex(), int(ShellPage::ComplaintList));
    }
};

// Q_OBJECT in this .cpp needs the moc output included below.
QTEST_MAIN(TestComplaintsScreen)
#include "tst_complaints_screen.moc"
