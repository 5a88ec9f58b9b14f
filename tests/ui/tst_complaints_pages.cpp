// The complaint list and the complaint chat drawn in a window over a scripted loopback back
// office: what each row and bubble shows, taps, the attachment sheet, and the pictures.
#include <QPainter>
#include <QStyleHints>
#include <QtTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QCoro/QCoroTask>

#include "app/network_image_provider.h"
#include "component_window.h"
#include "platform/image_picker.h"
#include "providers/shell_page.h"
#include "quick_items.h"
#include "screens/complaints/complaint_texts.h"
#include "screens/shell_holders.h"
#include "screenshots.h"
#include "support/root_parts.h"
#include "support/png_bytes.h"
#include "support/waits.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"

// Brings in the statically linked QML plugin, so the module imported in windowWith resolves
// without loading a plugin from disk.
Q_IMPORT_QML_PLUGIN(TovixPlugin)

namespace {
// A phone-sized window holding one page and the dialog layer above it.
QByteArray windowWith(const char *page)
{
    // The page name is pasted in as a QML type and given objectName "page", which
    // listEmptyAndLoading looks up. DialogLayer comes after the page, so dialogs are drawn above
    // it.
    return QStringLiteral("import QtQuick\nimport QtQuick.Window\nimport Tovix\n"
                          "Window {\n    width: 400\n    height: 760\n    visible: true\n"
                          "    %1 { objectName: \"page\"; anchors.fill: parent }\n"
                          "    DialogLayer { anchors.fill: parent }\n}\n")
        .arg(QLatin1String(page))
        .toUtf8();
}

// Builds one complaint in the shape of the list reply. The job id is derived from the id, so
// complaint 44 carries job 88100 + 44 = 88144, which the chat header shows. `when` fills both the
// update time and the last message time.
Json complaint(qint64 id, const char *phone, const char *provider, double amount, const char *status,
               const char *last, const char *when)
{
    return Json{{"id", id},       {"job_id", 88100 + id},     {"status", status},          {"created_at", "2025-03-01T10:00:00"},
                {"updated_at", when}, {"phone_number", phone}, {"amount", amount},         {"provider", provider},
                {"transaction_date", "2025-03-01T09:58:00"}, {"last_message", last}, {"last_message_time", when}};
}

Json message(qint64 id, const char *role, const char *text, const char *when, const QString &file = {},
             const char *kind = nullptr)
{
    Json m{{"id", id}, {"role", role}, {"message", text}, {"created_at", when}};
    // A missing file or kind goes out as JSON null, not as an empty string.
    m["file_url"] = file.isEmpty() ? Json(nullptr) : Json(file.toStdString());
    m["file_type"] = kind ? Json(kind) : Json(nullptr);
    return m;
}

// A photo-like picture for an image attachment.
QByteArray photo()
{
    // Drawn from fixed colours and shapes, so the same PNG bytes are served on every run.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor("#455a64"));
    QPainter p(&image);
    p.setBrush(QColor("#ffca28"));
    p.drawEllipse(QPointF(300, 80), 44, 44);
    p.end();
    return pngBytes(image);
}

QPoint centreOf(QQuickItem *item)
{
    // Scene coordinates of the item's centre, the form QTest::mouseClick on the window expects;
    // toPoint rounds to whole pixels.
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}
} // namespace

// fx, appData, context and platform come from ShellHolders. init builds them through
// openBackOffice and makeHolders, and cleanup drops them.
class TestComplaintsPages : public QObject, public ShellHolders {
    Q_OBJECT

    ComponentWindow win;
    // Installed as the picker instance in init and removed in cleanup. It is reset to a fresh
    // value each test, so answers and the camera flag never carry over.
    FakeImagePicker picker;

    QQuickItem *root() const { return win.window->contentItem(); }
    // visibleIn finds only items that are shown, so a null result is how the tests check that
    // something is hidden or absent.
    QQuickItem *item(const QString &name) const { return visibleIn(root(), name); }
    void tap(QQuickItem *target) { QTest::mouseClick(win.window, Qt::LeftButton, {}, centreOf(target)); }

    void shoot(const QString &name)
    {
        // Screenshots are optional. Each one is taken in the light and then the dark theme,
        // waiting for the theme change to settle, and light is restored afterwards so later colour
        // checks see the light palette.
        if (!Screenshots::wanted())
            return;
        for (bool dark : {false, true}) {
            Theme::instance()->setDark(dark);
            QTest::qWait(400);
            Screenshots::save(win.window, name + (dark ? "-dark" : "-light"));
        }
        Theme::instance()->setDark(false);
    }

    void scriptList()
    {
        // Five complaints in list order, covering each status. The last has an empty last message
        // and time, so its row has no time and shows the "No messages yet" fallback.
        fx->reply("list_complaints",
                  okReply(Json::array({
                      complaint(44, "0771234567", "dialog", 1500, "open", "The customer still has no credit.", "2025-03-12T09:41:00"),
                      complaint(43, "0712345678", "Mobitel", 750, "processing", "We asked the operator to check.", "2025-03-11T16:20:00"),
                      complaint(42, "0781122334", "HUTCH", 200, "refunded", "The amount was refunded to your balance.", "2025-03-05T11:00:00"),
                      complaint(41, "0761230000", "dialog", 300, "closed", "Closed after the refund.", "2025-02-27T10:30:00"),
                      complaint(40, "0707654321", "mobitel", 1234.5, "in_progress", "", ""),
                  })));
    }

    // Complaint 44's thread over three days, with every kind of attachment.
    void scriptThread()
    {
        const QByteArray picture = photo();
        // Served by the loopback server's "pic" endpoint, so the image attachment loads over HTTP
        // through the image provider like any other.
        fx->script("pic", [picture](const ServerRequest &) { return ServerReply::text(picture, "image/png"); });
        const QString base = fx->server.baseUrl();
        const QString picLink = base + "/api/index.php?endpoint=pic";
        // Seven messages over three days. The user's are entries 1, 3 and 5, and message 7's role
        // "User", in other letters, must still draw as a staff bubble.
        fx->reply("complaint_messages",
                  okReply(Json::array({
                      message(1, "support", "Hello! Please tell us what went wrong with this recharge.", "2025-03-10T10:05:00"),
                      message(2, "user", "The customer got an error. Here is the screen.", "2025-03-10T10:12:00", picLink, "image"),
                      message(3, "support", "Could you send the customer's voice note?", "2025-03-11T09:40:00"),
                      message(4, "user", "", "2025-03-11T10:02:00", base + "/uploads/7-note.wav", "voice"),
                      message(5, "support", "The operator's report is attached.", "2025-03-12T09:20:00",
                              base + "/uploads/report_2025_march_final_version.pdf", "document"),
                      message(6, "user", "The customer also sent this recording.", "2025-03-12T09:35:00",
                              base + "/uploads/9-call.wav", "audio"),
                      message(7, "User", "A role in other letters is support's.", "2025-03-12T09:41:00"),
                  })));
    }

    void openWith(const char *page)
    {
        // Runs before the QML is loaded. It registers the network image provider, which the engine
        // owns, backed by fx's image loader.
        win.prepare = [this](QQmlEngine &engine) {
            engine.addImageProvider(QLatin1String(NetworkImageProvider::id), new NetworkImageProvider(fx->images.get()));
        };
        // open returns the error text on failure, and QVERIFY2 prints it.
        const QString failure = win.open(windowWith(page).constData(), context.get());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void showChatOf(qint64 id)
    {
        // Waits for the fetch so the list holds rows before one is chosen. If no row has the id,
        // nothing is set active and the tab still switches to the chat.
        QCoro::waitFor(appData->fetchComplaints(true));
        for (const ComplaintModel &c : appData->complaints())
            if (c.id == id) {
                const ComplaintModel chosen = c;
                appData->setActiveComplaint(chosen);
                break;
            }
        appData->setTabIndex(ShellPage::ComplaintChat);
    }

private slots:
    void initTestCase()
    {
        Screenshots::wanted();
    }

    void init()
    {
        openBackOffice();
        // Every test starts with both endpoints answering empty lists; tests that need rows script
        // their own replies afterwards.
        fx->reply("list_complaints", okReply(Json::array()));
        fx->reply("complaint_messages", okReply(Json::array()));
        makeHolders();
        picker = FakeImagePicker();
        ImagePicker::setInstance(&picker);
        // Fixes now at noon on the last message's day. A time on that day shows as a clock time in
        // the list, and an earlier day shows as day and month; the chat separators name the two
        // latest days Yesterday and Today.
        ComplaintTexts::setClock([] { return QDateTime(QDate(2025, 3, 12), QTime(12, 0)); });
        Theme::instance()->setDark(false);
    }

    void cleanup()
    {
        // Dialogs go before the window, and the picker and clock are cleared before the holders
        // are dropped, so none of them carries into the next test.
        Root::dialogs().dismissAll();
        win.close();
        ImagePicker::setInstance(nullptr);
        ComplaintTexts::setClock({});
        dropHolders();
    }

    // Each row's texts and pill, in the holder's order; a tap opens the chat, the arrow home.
    void listPage()
    {
        scriptList();
        openWith("ComplaintListScreen");
        // Waits for the last row, so all five exist before any row is read.
        QTRY_VERIFY(item("complaintRow4"));
        QStringList first = textsUnder(item("complaintRow0"));
        // The provider is upper-cased and the amount has two decimals, joined by a bullet; the
        // status pill is the raw status upper-cased.
        QCOMPARE(first, (QStringList{"0771234567", "09:41 AM", QString::fromUtf8("DIALOG \u2022 Rs. 1500.00"), "OPEN",
                                     "The customer still has no credit."}));
        QCOMPARE(textsUnder(item("complaintRow1")).at(1), QString("11 Mar"));
        // Only four texts: the time is left out when the last message time is empty.
        QCOMPARE(textsUnder(item("complaintRow4")),
                 (QStringList{"0707654321", QString::fromUtf8("MOBITEL \u2022 Rs. 1234.50"), "IN_PROGRESS",
                              "No messages yet"}));
        // The status text colour is checked row by row; the closed row and the in_progress row
        // share one colour.
        const QStringList colours{"#ffef5350", "#ffff9800", "#ff4caf50", "#ff9e9e9e", "#ff9e9e9e"};
        for (int i = 0; i < 5; ++i) {
            QQuickItem *text = findIn(item(QStringLiteral("complaintRow%1").arg(i)), "complaintStatusText");
            QCOMPARE(text->property("color").value<QColor>().name(QColor::HexArgb), colours.at(i));
        }
        QVERIFY(!item("complaintEmpty"));
        QTest::qWait(200);
        shoot("complaints-list");

        // A row tap makes that complaint active and opens the chat. The list's back arrow goes to
        // Home, not to a previous tab.
        tap(item("complaintRow1"));
        QCOMPARE(appData->activeComplaint()->id, 43);
        QCOMPARE(appData->tabIndex(), int(ShellPage::ComplaintChat));
        tap(item("complaintListBack"));
        QCOMPARE(appData->tabIndex(), int(ShellPage::Home));
    }

    // Nothing: how to raise a complaint, and no pull; a foreground fetch of nothing: a spinner.
    void listEmptyAndLoading()
    {
        openWith("ComplaintListScreen");
        QTRY_VERIFY(item("complaintEmpty"));
        QVERIFY(textsUnder(item("complaintEmpty")).contains("No complaints found"));
        QVERIFY(item("complaintEmptyHint")->property("text").toString().startsWith("If you have an issue with a recharge"));
        QVERIFY(!item("complaintListSpinner"));
        auto *page = findIn(root(), "page");
        // With nothing listed, pull to refresh is off.
        QCOMPARE(page->property("pullToRefresh").value<QObject *>()->property("active").toBool(), false);

        // The reply is held until the returned flag is set, so the fetch stays in flight long
        // enough for the spinner to be seen in place of the empty text.
        const auto answer = fx->replyHeld("list_complaints", okReply(Json::array()));
        auto fetching = appData->fetchComplaints();
        QTRY_VERIFY(item("complaintListSpinner"));
        QVERIFY(!item("complaintEmpty"));
        *answer = true;
        // After the reply is released, the fetch is awaited so it finishes inside this test.
        QCoro::waitFor(std::move(fetching));
        QTRY_VERIFY(item("complaintEmpty"));
    }

    // The header, the day separators, both sides' bubbles and every attachment kind.
    void chatPage()
    {
        scriptList();
        scriptThread();
        openWith("ComplaintChatScreen");
        showChatOf(44);
        // Entry 6 is the last message, so its presence means all seven are loaded.
        QTRY_VERIFY(findIn(root(), "chatEntry6"));
        auto *list = findIn(root(), "chatMessages");
        QObject *scrolling = list->findChild<QObject *>("chatScrollAnimation");
        QVERIFY(scrolling);
        // The scroll to the end has ended: the list, taller than the view, has left its top and
        // no longer moves.
        QTRY_VERIFY(!scrolling->property("running").toBool() && list->property("contentY").toDouble() > 0);
        QCOMPARE(item("chatTitle")->property("text").toString(), QString("0771234567"));
        QCOMPARE(item("chatComplaintId")->property("text").toString(), QString("Complaint ID: #44"));
        QCOMPARE(item("chatRechargeLine")->property("text").toString(), QString("Recharge of Rs. 1500.00"));
        // Job 88144 is the 88100 + 44 computed in complaint().
        QCOMPARE(item("chatOperatorLine")->property("text").toString(), QString::fromUtf8("Operator: DIALOG \u2022 Job: #88144"));
        QCOMPARE(findIn(item("chatStatusPill"), "complaintStatusText")->property("text").toString(), QString("OPEN"));

        QStringList separators;
        for (int i = 0; i < 7; ++i) {
            // Entries are made only near the view, so each is brought to the top before it is
            // searched. Only the first entry of each day carries a visible separator, which gives
            // three over seven entries.
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 0 /* Beginning */));
            QQuickItem *entry = nullptr;
            QTRY_VERIFY((entry = findIn(root(), QStringLiteral("chatEntry%1").arg(i))) != nullptr);
            if (QQuickItem *separator = visibleIn(entry, "daySeparator"))
                separators << findIn(separator, "daySeparatorText")->property("text").toString();
            // Own bubbles belong to the "user" role, which is entries 1, 3 and 5; entry 6's
            // capitalised "User" is not among them.
            const bool own = i == 1 || i == 3 || i == 5;
            QVERIFY2(findIn(entry, own ? "ownBubble" : "staffBubble"), qPrintable(QString::number(i)));
        }
        QCOMPARE(separators, (QStringList{"10 March 2025", "Yesterday", "Today"}));

        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 1), Q_ARG(int, 0));
        QQuickItem *image = nullptr;
        QTRY_VERIFY((image = findIn(findIn(root(), "chatEntry1"), "networkImage")) && image->isVisible());
        // The image attachment settles at a width of 200 once the picture has loaded.
        QTRY_COMPARE(findIn(findIn(root(), "chatEntry1"), "attachmentImage")->width(), 200.0);

        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(item("attachmentFile"));
        QCOMPARE(findIn(item("attachmentFile"), "attachmentLabel")->property("text").toString(),
                 QString("report_202...sion.pdf"));
        QCOMPARE(findIn(item("attachmentAudio"), "attachmentLabel")->property("text").toString(), QString("Play Audio File"));
        // Mode 1 centres entry 3, the voice note in the middle of the thread, so its delegate
        // exists.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 3), Q_ARG(int, 1 /* Center */));
        QTRY_VERIFY(item("attachmentVoice"));
        QCOMPARE(findIn(item("attachmentVoice"), "attachmentLabel")->property("text").toString(), QString("Play Voice Message"));

        // A tap on the voice note hands its URL to the platform launcher, whose path is then
        // checked.
        tap(item("attachmentVoice"));
        QTRY_COMPARE(platform->urlLauncher.launched.size(), 1);
        QCOMPARE(platform->urlLauncher.launched.first().path(), QString("/uploads/7-note.wav"));

        // From the top: the first day's separator, a picture, and yesterday's voice note.
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        QTest::qWait(300);
        shoot("complaints-chat");
        // The end: today's report, a recording, and a staff bubble for a role in capitals.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTest::qWait(300);
        shoot("complaints-chat-today");

        // Typing and sending: the trimmed text goes, the field empties.
        fx->reply("send_complaint_message", okReply(message(8, "user", "Thank you", "2025-03-12T12:00:00")));
        auto *field = item("chatMessageField");
        tap(field);
        // The keys are typed one at a time into the focused field, spaces included.
        for (const char c : QByteArray("  Thank you "))
            QTest::keyClick(win.window, c);
        QTRY_COMPARE(field->property("text").toString(), QString("  Thank you "));
        tap(item("chatSendButton"));
        QTRY_VERIFY(fx->last("send_complaint_message"));
        QCOMPARE(fx->last("send_complaint_message")->body, QByteArray(R"({"complaint_id":44,"message":"Thank you"})"));
        QTRY_COMPARE(field->property("text").toString(), QString());
        // The reply's message is added to the thread as entry 7.
        QTRY_VERIFY(findIn(root(), "chatEntry7"));
    }

    // The sheet with a camera this platform lacks; the gallery's picture shows as uploading.
    void attachmentSheet()
    {
        scriptList();
        openWith("ComplaintChatScreen");
        showChatOf(44);
        QTRY_VERIFY(item("chatAttachButton"));
        // With no camera, the sheet shows the camera option disabled along with an unavailable
        // marker.
        picker.camera = false;
        const QString path = fx->imageDir.filePath("picked.jpg");
        // A real JPEG is written, because the picker's answer points at a file path.
        QImage(16, 16, QImage::Format_RGB32).save(path, "JPEG");
        picker.answers << ImageResult::picked(path);
        fx->reply("send_complaint_message", okReply(message(9, "user", "", "2025-03-12T12:00:00")), 600);

        tap(item("chatAttachButton"));
        QTRY_COMPARE(Root::dialogs().topComponent(), QString("ShareAttachmentSheet"));
        QTRY_VERIFY(item("attachGalleryOption"));
        QVERIFY(item("attachCameraOptionUnavailable"));
        QVERIFY(!item("attachCameraOption")->isEnabled());
        QTest::qWait(200);
        shoot("complaints-attach-sheet");
        // The disabled option ignores the tap, so the sheet stays and the dialog count is still 1.
        tap(item("attachCameraOption")); // off: nothing happens
        QTest::qWait(100);
        QCOMPARE(Root::dialogs().count(), 1);
        // Not so soon that the next tap counts as the second of a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);

        // Picking from the gallery closes the sheet and shows an uploading bubble. While it
        // uploads, the field, send and attach are disabled and a spinner replaces send; all of
        // this clears when the reply arrives.
        tap(item("attachGalleryOption"));
        QTRY_COMPARE(Root::dialogs().count(), 0);
        QTRY_VERIFY(item("attachmentUploading"));
        QCOMPARE(item("chatMessageField")->property("placeholderText").toString(), QString("Uploading file..."));
        QVERIFY(!item("chatMessageField")->isEnabled());
        QVERIFY(!item("chatSendButton")->isEnabled());
        QVERIFY(!item("chatAttachButton")->isEnabled());
        QVERIFY(item("chatSendSpinner"));
        QTRY_VERIFY(!item("attachmentUploading"));
        QTRY_VERIFY(item("chatMessageField")->isEnabled());
    }

    void chatWithoutComplaint()
    {
        openWith("ComplaintChatScreen");
        appData->setTabIndex(ShellPage::ComplaintChat);
        // Without an active complaint, only a message and the title show, with no input bar or
        // summary.
        QTRY_VERIFY(item("chatNoComplaint"));
        QCOMPARE(item("chatNoComplaint")->property("text").toString(), QString("No active complaint selected"));
        QVERIFY(!item("chatInputBar"));
        QVERIFY(!item("chatSummary"));
        QVERIFY(textsUnder(root()).contains("Complaint Chat"));
        // The chat's back goes to the complaint list, while the list's back goes to Home.
        tap(item("chatBack"));
        QCOMPARE(appData->tabIndex(), int(ShellPage::ComplaintList));
    }
};

QTEST_MAIN(TestComplaintsPages)
#include "tst_complaints_pages.moc"
