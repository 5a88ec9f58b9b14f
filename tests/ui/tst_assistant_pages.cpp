// The assistant chat and the profile pages in a window, with the dialog layer, over a
// scripted loopback back office; pictures of both themes with TOVIX_SCREENSHOT_DIR.
#include <QPainter>
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlextensionplugin.h>

#include "app/module_files.h"
#include "app/network_image_provider.h"
#include "component_window.h"
#include "quick_items.h"
#include "screens/assistant/chat_screen.h"
#include "screens/profile/profile_screen.h"
#include "screens/shell_holders.h"
#include "screenshots.h"
#include "services/storage_service.h"
#include "support/root_parts.h"
#include "support/json_text.h"
#include "support/png_bytes.h"
#include "support/waits.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"

// Imports the statically linked QML plugin, so that `import Tovix` in the window below resolves
// without a plugin search on disk.
Q_IMPORT_QML_PLUGIN(TovixPlugin)

namespace {
// The test window: the Loader is exposed as `pages` so C++ can set its source. The dialog and
// toast layers are declared after it, so with equal z they stack above whichever page is loaded.
const char *pageWindow = R"(
    import QtQuick
    import Tovix
    Window {
        width: 400; height: 820; visible: true
        color: Theme.pageBackground
        property alias pages: loader
        Loader { id: loader; anchors.fill: parent }
        DialogLayer { anchors.fill: parent }
        ToastLayer { anchors.fill: parent }
    })";

// One history entry in the shape the server's ai_handler list uses. An empty time gives a row with
// no time shown, as in the fifth message of chatConversation.
Json message(const char *role, const char *text, const char *time)
{
    return Json{{"role", role}, {"message", text}, {"created_at", time}};
}

// A 240 by 240 PNG for profile photos: a radial gradient over the whole image, a head ellipse, and
// a shoulder ellipse centred at y 250 that runs past the bottom edge and is clipped.
QByteArray portrait()
{
    QImage image(240, 240, QImage::Format_ARGB32);
    QRadialGradient glow(120, 90, 150);
    glow.setColorAt(0, QColor("#FFB74D"));
    glow.setColorAt(1, QColor("#6D4C41"));
    QPainter painter(&image);
    // Filling the whole rect covers every pixel, since a new QImage starts uninitialised.
    painter.fillRect(image.rect(), glow);
    painter.setBrush(QColor("#FFE0B2"));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(120, 95), 48, 52);
    painter.drawEllipse(QPoint(120, 250), 95, 90);
    // Ends painting before the image is encoded, so every stroke is in the bytes.
    painter.end();
    return pngBytes(image);
}
} // namespace

// ShellHolders supplies fx (the scripted back office), auth and context, made fresh in init and
// dropped in cleanup. probe owns the window and engine that every lookup starts from.
class TestAssistantPages : public QObject, public ShellHolders {
    Q_OBJECT

    ComponentWindow probe;

    // Searches from the window's content item, so items inside the dialog and toast layers are
    // found as well as the page's.
    QQuickItem *find(const QString &name) const { return findIn(probe.window->contentItem(), name); }
    // Like find, but under the shown-items rule, so an item beneath a hidden or faded parent
    // counts as absent.
    QQuickItem *shown(const QString &name) const { return visibleIn(probe.window->contentItem(), name); }
    // The text of an item, "<missing>" when there is none.
    static QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QStringLiteral("<missing>"); }
    // The Loader, reached through the window's `pages` alias.
    QObject *loader() const { return probe.window->property("pages").value<QObject *>(); }

    // The page in the window, once its state exists.
    QQuickItem *openPage(const char *screen)
    {
        // Loads the screen's QML file from the module. Its item appears asynchronously, hence the
        // wait.
        loader()->setProperty("source", ModuleFiles::source(screen));
        QQuickItem *page = nullptr;
        // On timeout this warns with the Loader's status and returns null, so each caller must
        // QVERIFY the result.
        if (!Waits::until([&] { return (page = loader()->property("item").value<QQuickItem *>()) != nullptr; }))
            qWarning() << "no page" << screen << loader()->property("status");
        return page;
    }

    // Scrolls the profile so the item is in view.
    void reveal(QQuickItem *item)
    {
        // The profile's scrolling view; reveal is only called while it exists.
        QQuickItem *scroll = find("profileScroll");
        auto *content = scroll->property("contentItem").value<QQuickItem *>();
        // The item's top in content coordinates, which is where contentY is measured.
        const double top = item->mapToItem(content, QPointF(0, 0)).y();
        // The largest valid contentY. It is negative when the content is shorter than the view,
        // hence the qMax below.
        const double end = scroll->property("contentHeight").toDouble() - scroll->height();
        // Places the item 120 px below the top edge, clamped to the valid range. For example, top
        // 900, contentHeight 1500 and height 820 give end 680, so contentY becomes 680 rather than
        // 780.
        scroll->setProperty("contentY", qBound(0.0, top - 120, qMax(0.0, end)));
        // Gives the view a moment to lay out at the new position before anything is clicked.
        QTest::qWait(50);
    }

    void tap(QQuickItem *item)
    {
        // On failure the check is recorded and this helper returns without clicking.
        QVERIFY2(item, "nothing to tap");
        // Only items inside the profile's scroll view are scrolled into view. On the chat page
        // there is no profileScroll, so this step is skipped.
        if (find("profileScroll") && find("profileScroll")->isAncestorOf(item))
            reveal(item);
        // Clicks the item's centre, mapped to scene coordinates because mouseClick takes window
        // positions.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(probe.window, Qt::LeftButton, {}, centre.toPoint());
    }

    // Saves one picture per theme by switching only the Theme singleton, unlike
    // Screenshots::saveInBothThemes, which also toggles the ThemeProvider. The window is left
    // light afterwards.
    void shoot(const QString &name)
    {
        if (!Screenshots::wanted())
            return;
        for (bool dark : {false, true}) {
            Theme::instance()->setDark(dark);
            // Lets colour transitions finish before the grab.
            QTest::qWait(500);
            Screenshots::save(probe.window, name + (dark ? "-dark" : "-light"));
        }
        Theme::instance()->setDark(false);
    }

    QString servePicture()
    {
        const QByteArray bytes = portrait();
        // Scripts the loopback server to answer the pic/me route with the PNG bytes and an image
        // content type.
        fx->script("pic/me", [bytes](const ServerRequest &) { return ServerReply::text(bytes, "image/png"); });
        // The picture's URL on the loopback server, for use as a profile's profile_image.
        return fx->server.baseUrl() + "/api/index.php?endpoint=pic&action=me";
    }

    // Signed in with this profile.
    void signInWith(const Json &profile)
    {
        // Queued before the refresh so that refreshProfile receives this profile.
        fx->reply("get_profile", okReply(profile));
        // The holder keeps a profile only while a token is stored.
        QVERIFY(QCoro::waitFor(fx->storage.storage().saveToken(QStringLiteral("agent-token-1"))).ok());
        // Blocks on the refresh coroutine until the profile request has been answered.
        QCoro::waitFor(auth->refreshProfile());
        QVERIFY(auth->user());
    }

    static Json sampleProfile()
    {
        // Values arrive as strings, as from the server. Tests copy this profile and override
        // single fields such as demo_bal, otp_phone and profile_image.
        return Json{{"name", "Nimal Perera"},      {"phone_number", "0771234567"},   {"shop_name", "Perera Communication"},
                    {"total_purchased", "180000.00"}, {"total_utilized", "154549.25"}, {"scheme_name", "Standard Retailer"},
                    {"nic", "199012345678"},       {"address", "12 Galle Road"},     {"full_name", "Nimal Sanjeewa Perera"},
                    {"city", "Colombo"},           {"district", "Colombo"},          {"province", "Western"},
                    {"demo_bal", "0"},             {"limit", "50000"},               {"used", "12500"},
                    {"username", "demo"},          {"otp_phone", "94771234567"}};
    }

private slots:
    void initTestCase()
    {
        // The first call loads the fonts and sets the application font, so this runs before any
        // window is created. Later calls only read the cached result.
        Screenshots::wanted();
    }

    void init()
    {
        // A fresh loopback back office for each test.
        openBackOffice();
        // A default empty chat history, so any page that asks for it gets an answer. Tests may
        // queue their own reply before opening a page.
        fx->reply("ai_handler", okReply(Json::array()));
        makeHolders();
        // Shortens the delay before the list scrolls after a send, so the chat tests need not wait
        // long.
        context->setRefreshIntervals({.chatSendScroll = std::chrono::milliseconds(10)});
        // Returns an error text, empty on success, and creates the window with the holders'
        // context.
        const QString error = probe.open(pageWindow, context.get());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Before any page loads a picture.
        probe.engine->addImageProvider(QString::fromLatin1(NetworkImageProvider::id), new NetworkImageProvider(fx->images.get()));
    }

    void cleanup()
    {
        // Closes any dialog left open by a failing test, so it cannot leak into the next one.
        Root::dialogs().dismissAll();
        // Resets the theme in case a test stopped while dark.
        Theme::instance()->setDark(false);
        // Closes the window before the holders its context refers to are dropped.
        probe.close();
        dropHolders();
    }

    // The conversation: the agent's rows at the right with a double tick, the assistant's at
    // the left after the avatar, bold pieces, the server's markup as characters, and the list
    // at its end after the load.
    void chatConversation()
    {
        // Rows 0 to 4 test the individual cases. Row 3 uses "USER" in capitals, and row 4 has no
        // time.
        Json history = Json::array({
            message("bot", "Ayubowan! I am the *Tovix assistant*. Ask me about your balance.", "2025-03-05T09:00:00"),
            message("user", "What is my balance?", "2025-03-05T09:01:00"),
            message("bot", "Your current balance is Rs. *25,450.75*.", "2025-03-05T09:01:02"),
            message("USER", "Does <b>this</b> & that show as typed?", "2025-03-05T09:02:00"),
            message("bot", "It does: *<b>this</b>* & that.\nA new line, and a lone * stays.", ""),
        });
        // Six filler messages alternating user and bot, so row 5 is a long user message and the
        // list is taller than the window.
        for (int i = 0; i < 6; ++i)
            history.push_back(message(i % 2 ? "bot" : "user", "Another message to fill the page, long enough to wrap over two lines in the bubble.",
                                      "2025-03-05T09:10:00"));
        history.push_back(message("bot", "The *last* answer.", "2025-03-05T09:20:00"));
        fx->reply("ai_handler", okReply(history));
        QQuickItem *page = openPage("ChatScreen");
        QVERIFY(page);
        QQuickItem *list = nullptr;
        // All 12 rows are counted: 5 + 6 + 1.
        QTRY_VERIFY((list = find("chatList")) && list->property("count").toInt() == int(history.size()));

        // The list reaches its end after the load.
        QTRY_VERIFY_WITH_TIMEOUT(list->property("atYEnd").toBool(), Waits::patienceMs);
        // Scrolls to the list's first row. For a ListView, originY need not be zero.
        list->setProperty("contentY", list->property("originY").toDouble());
        // The rows at the top are made, then laid out, as the list moves there.
        QQuickItem *own = nullptr;
        QQuickItem *bot = nullptr;
        // Row 1 is the agent's question and row 0 the assistant's greeting.
        QTRY_VERIFY((own = find("chatRow1")) && (bot = find("chatRow0")));
        QQuickItem *ownBubble = findIn(own, "chatBubble");
        QQuickItem *botBubble = findIn(bot, "chatBubble");
        // The agent's bubble ends 16 px inside the row's right edge, within a pixel. It is retried
        // because the row lays out after it is created.
        QTRY_VERIFY(qAbs(ownBubble->x() + ownBubble->width() - (own->width() - 16)) < 1);
        QVERIFY(findIn(own, "chatDoubleTick")->isVisible());
        QVERIFY(!findIn(own, "chatAvatar")->isVisible());
        QVERIFY(findIn(bot, "chatAvatar")->isVisible());
        QVERIFY(!findIn(bot, "chatDoubleTick")->isVisible());
        // The assistant's bubble starts past the 16 px margin plus room for the avatar.
        QVERIFY(botBubble->x() > 16 + 20);
        // Only the hours and minutes of "2025-03-05T09:01:00" are shown.
        QCOMPARE(textOf(findIn(own, "chatTime")), QStringLiteral("09:01"));
        // Star-wrapped text becomes <b>…</b> markup.
        QCOMPARE(textOf(findIn(bot, "chatMessageText")),
                 QStringLiteral("Ayubowan! I am the <b>Tovix assistant</b>. Ask me about your balance."));
        QQuickItem *typed = findIn(find("chatRow3"), "chatMessageText");
        // The typed markup and ampersand are escaped into entities, so they display literally
        // rather than as bold.
        QCOMPARE(typed->property("text").toString(),
                 QStringLiteral("Does &lt;b&gt;this&lt;/b&gt; &amp; that show as typed?"));
        QVERIFY(findIn(find("chatRow3"), "chatDoubleTick")->isVisible()); // "USER" is the agent
        QVERIFY(!findIn(find("chatRow4"), "chatTime")->isVisible());       // no time to show
        // A short message's bubble is narrower than a long one's.
        QVERIFY(ownBubble->width() < findIn(find("chatRow5"), "chatBubble")->width());
        // A picture position 150 px below the top.
        list->setProperty("contentY", list->property("originY").toDouble() + 150);
        QTest::qWait(50);
        shoot("chat-conversation");
    }

    // The spinner while the first load runs with nothing to show; then the typing line while
    // an answer is awaited, and the field empty at once.
    void chatLoadingAndTyping()
    {
        // The first history load is held, so the spinner stays up for the check and the picture.
        // Setting the flag releases the reply.
        const auto answer = fx->replyHeld("ai_handler", okReply(Json::array({message("bot", "Hello! How can I help?", "2025-03-05T09:00:00")})));
        QVERIFY(openPage("ChatScreen"));
        QTRY_VERIFY(shown("chatMessagesSpinner"));
        shoot("chat-loading");
        *answer = true;
        QTRY_VERIFY(!shown("chatMessagesSpinner"));
        // The held greeting arrives as row 0 once released.
        QTRY_VERIFY(find("chatRow0"));

        // Held for the checks and the pictures of the typing line.
        const auto answered = fx->replyHeld("ai_handler", Json{{"success", true}, {"bot_message", "Your current balance is Rs. *25,450.75*."}});
        QQuickItem *input = find("chatInput");
        // Focuses the field, so the key clicks go into it.
        tap(input);
        // The leading and trailing spaces test trimming: the request body checked at the end
        // carries the question without them.
        for (const char c : QByteArray("  What is my balance? "))
            QTest::keyClick(probe.window, c);
        QTest::keyClick(probe.window, Qt::Key_Return);
        // The field is emptied at once, before the answer comes back.
        QCOMPARE(input->property("text").toString(), QString());
        QTRY_VERIFY(shown("typingLine"));
        QVERIFY(textsUnder(find("typingLine")).contains("Tovix is typing..."));
        // A small white box in both themes, its text dark on it.
        for (bool dark : {true, false}) {
            Theme::instance()->setDark(dark);
            // The typing line stays white in both themes. The loop ends with light, so the window
            // is light again afterwards.
            QCOMPARE(find("typingLine")->property("color").value<QColor>(), QColor(Qt::white));
            QQuickItem *typing = find("typingText");
            QVERIFY(typing);
            QCOMPARE(typing->property("color").value<QColor>(), Theme::instance()->black87());
        }
        // The agent's question is row 1 while the answer is still held.
        QTRY_VERIFY(find("chatRow1"));
        shoot("chat-typing");
        *answered = true;
        QTRY_VERIFY(!shown("typingLine"));
        // The released answer becomes row 2.
        QTRY_VERIFY(find("chatRow2"));
        // The send request carries only the trimmed message.
        QCOMPARE(fx->last("ai_handler")->json(), Json({{"message", "What is my balance?"}}));
    }

    // The header's menu, its question and the notice after a clear.
    void chatClear()
    {
        fx->reply("ai_handler", okReply(Json::array({message("bot", "Hello! How can I help?", "2025-03-05T09:00:00"),
                                                     message("user", "Thanks", "2025-03-05T09:01:00")})));
        QVERIFY(openPage("ChatScreen"));
        QTRY_VERIFY(find("chatRow1"));
        // Opens the header menu, whose entry leads to the question dialog.
        tap(find("chatMenuButton"));
        QTRY_VERIFY(shown("clearChatEntry"));
        shoot("chat-menu");
        tap(find("clearChatEntry"));
        QTRY_VERIFY(shown("clearChatDialog"));
        // The menu closes when the dialog opens.
        QVERIFY(!shown("clearChatEntry"));
        QVERIFY(textsUnder(find("clearChatDialog")).contains("Are you sure you want to delete all messages in this chat?"));
        shoot("chat-clear-dialog");
        // Scripted before confirming, so the clear request gets this answer.
        fx->reply("ai_handler/clear", Json{{"success", true}, {"message", "Chat history cleared"}});
        // questionActionButton is the dialog's confirming action.
        tap(find("questionActionButton"));
        QTRY_VERIFY(shown("chatNotice"));
        // The notice shows the server's message text.
        QVERIFY(textsUnder(find("chatNotice")).contains("Chat history cleared"));
        // The list is emptied after a successful clear.
        QTRY_COMPARE(find("chatList")->property("count").toInt(), 0);
        shoot("chat-cleared");
    }

    // The profile of the sample agent: initial, shop, financial card, rows.
    void profilePage()
    {
        signInWith(sampleProfile());
        QQuickItem *page = openPage("ProfileScreen");
        QVERIFY(page);
        QTRY_VERIFY(shown("financialCard"));
        // The initial comes from the first letter of "Nimal Perera".
        QCOMPARE(textOf(find("avatarInitial")), QStringLiteral("N"));
        // There is no profile_image, so the placeholder shows instead of a photo.
        QVERIFY(shown("avatarPlaceholder"));
        QVERIFY(shown("changePhotoBadge"));
        QCOMPARE(textOf(find("profileShopName")), QStringLiteral("Perera Communication"));
        const QStringList financial = textsUnder(find("financialCard"));
        // Amounts are shown with thousands separators and two decimals: "180000.00" becomes "Rs.
        // 180,000.00".
        QVERIFY2(financial.contains("Total Purchased") && financial.contains("Rs. 180,000.00")
                     && financial.contains("Rs. 154,549.25"), qPrintable(financial.join('|')));
        QCOMPARE(textOf(findIn(find("otpVerificationNumberRow"), "rowValue")), QStringLiteral("94771234567"));
        // City, district and province, joined with commas.
        QCOMPARE(textOf(findIn(find("locationRow"), "rowValue")), QStringLiteral("Colombo, Colombo, Western"));
        // Username is editable and NIC is not, so only the first row has the edit mark.
        QVERIFY(findIn(find("usernameRow"), "rowEditMark")->isVisible());
        QVERIFY(!findIn(find("nicNumberRow"), "rowEditMark")->isVisible());
        shoot("profile-top");
        QQuickItem *scroll = find("profileScroll");
        // Scrolls to the end, where the sign-out row is.
        scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
        QTRY_VERIFY(shown("signOutRow"));
        shoot("profile-bottom");
    }

    // A demo balance and a photo: the other card, and the photo with its remove badge.
    void profileDemoBalanceAndPhoto()
    {
        Json profile = sampleProfile();
        profile["demo_bal"] = "5000";
        profile["limit"] = "20000";
        // Shown padded to two decimals as "Rs. 3,250.50".
        profile["used"] = "3250.5";
        profile["profile_image"] = servePicture().toStdString();
        signInWith(profile);
        QVERIFY(openPage("ProfileScreen"));
        QTRY_VERIFY(shown("removePhotoBadge"));
        // The photo's network image becomes visible once the served PNG has loaded.
        QTRY_VERIFY(findIn(find("avatarPhoto"), "networkImage")->isVisible());
        const QStringList financial = textsUnder(find("financialCard"));
        QVERIFY2(financial.contains("Own Balance") && financial.contains("Rs. 15,000.00") && financial.contains("Rs. 5,000.00")
                     && financial.contains("Rs. 20,000.00") && financial.contains("Rs. 3,250.50"),
                 qPrintable(financial.join('|')));
        QVERIFY(shown("financialDivider"));
        shoot("profile-demo-photo");
    }

    // A sparse profile: the placeholders.
    void profilePlaceholders()
    {
        // A profile with only a name, so every other row falls back to its placeholder.
        signInWith(Json{{"name", "kamal"}});
        QVERIFY(openPage("ProfileScreen"));
        QTRY_VERIFY(shown("financialCard"));
        // The lower-case "kamal" gives an upper-case initial.
        QCOMPARE(textOf(find("avatarInitial")), QStringLiteral("K"));
        QCOMPARE(textOf(find("profileShopName")), QStringLiteral("User"));
        QCOMPARE(textOf(findIn(find("fullNameRow"), "rowValue")), QStringLiteral("Not Set"));
        QCOMPARE(textOf(findIn(find("contactNumberRow"), "rowValue")), QStringLiteral("Contact Number"));
        QCOMPARE(textOf(findIn(find("pricingSchemeRow"), "rowValue")), QStringLiteral("Not Assigned"));
        QCOMPARE(textOf(findIn(find("usernameRow"), "rowValue")), QStringLiteral("Click to set"));
        shoot("profile-placeholders");
    }

    // Each dialog of the page drawn over it; the OTP dialog starts from the stored number in
    // Sri Lanka with REMOVE offered.
    void profileDialogs()
    {
        Json profile = sampleProfile();
        // A photo is needed so that the remove badge, and with it the delete-photo dialog, exists.
        profile["profile_image"] = servePicture().toStdString();
        signInWith(profile);
        QVERIFY(openPage("ProfileScreen"));
        QTRY_VERIFY(shown("usernameRow"));

        // Each dialog is opened, pictured and cancelled before the next one, so only one is ever
        // shown.
        tap(find("passwordRow"));
        QTRY_VERIFY(shown("passwordDialog"));
        shoot("profile-password-dialog");
        tap(find("passwordCancelButton"));
        QTRY_VERIFY(!shown("passwordDialog"));

        tap(find("usernameRow"));
        QTRY_VERIFY(shown("usernameDialog"));
        // The username dialog starts from the stored username.
        QCOMPARE(textOf(find("newUsernameField")), QStringLiteral("demo"));
        shoot("profile-username-dialog");
        tap(find("usernameCancelButton"));
        QTRY_VERIFY(!shown("usernameDialog"));

        tap(find("otpVerificationNumberRow"));
        QTRY_VERIFY(shown("otpPhoneDialog"));
        QQuickItem *dialog = find("otpPhoneDialog");
        // The stored "94771234567" is split into the dial code and the local number.
        QCOMPARE(textOf(findIn(dialog, "phoneNumberInput")), QStringLiteral("771234567"));
        QCOMPARE(textOf(findIn(dialog, "countryDialCode")), QStringLiteral("+94"));
        // Remove is offered because a number is stored.
        QVERIFY(shown("otpRemoveButton"));
        QVERIFY(!shown("phoneError"));
        shoot("profile-otp-dialog");
        tap(find("otpCancelButton"));
        QTRY_VERIFY(!shown("otpPhoneDialog"));

        tap(find("removePhotoBadge"));
        QTRY_VERIFY(shown("deletePhotoDialog"));
        shoot("profile-delete-photo-dialog");
        // The photo and sign-out dialogs share the question dialog's button names.
        tap(find("questionCancelButton"));
        QTRY_VERIFY(!shown("deletePhotoDialog"));

        QQuickItem *scroll = find("profileScroll");
        // The sign-out row sits at the bottom of the page.
        scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
        QTest::qWait(50);
        tap(find("signOutRow"));
        QTRY_VERIFY(shown("signOutDialog"));
        shoot("profile-sign-out-dialog");
        tap(find("questionCancelButton"));
        QTRY_VERIFY(!shown("signOutDialog"));
        QVERIFY(auth->user()); // CANCEL signs nobody out
    }

    // The OTP dialog typed into: an edited local number is saved with the dial code.
    void otpDialogTyped()
    {
        Json profile = sampleProfile();
        // With no stored number, the dialog offers no Remove.
        profile["otp_phone"] = nullptr;
        signInWith(profile);
        QVERIFY(openPage("ProfileScreen"));
        QTRY_VERIFY(shown("otpVerificationNumberRow"));
        tap(find("otpVerificationNumberRow"));
        QTRY_VERIFY(shown("otpPhoneDialog"));
        QVERIFY(!shown("otpRemoveButton"));
        tap(findIn(find("otpPhoneDialog"), "phoneNumberInput"));
        // A local number with its leading zero.
        for (const char c : QByteArray("0761234567"))
            QTest::keyClick(probe.window, c);
        Json saved = sampleProfile();
        // The zero is dropped and the dial code 94 is prefixed: "0761234567" becomes
        // "94761234567".
        saved["otp_phone"] = "94761234567";
        // Both replies are queued before saving: the update, then the refreshed profile the row
        // will show.
        fx->reply("update_profile", Json{{"success", true}, {"message", "OTP verification number updated"}});
        fx->reply("get_profile", okReply(saved));
        tap(find("otpSaveButton"));
        QTRY_VERIFY(!shown("otpPhoneDialog"));
        // The update sends only the changed field.
        QCOMPARE(fx->last("update_profile")->json(), Json({{"otp_phone", "94761234567"}}));
        QTRY_COMPARE(textOf(findIn(find("otpVerificationNumberRow"), "rowValue")),
                     QStringLiteral("94761234567"));
    }
};

// Creates the application and runs each private slot as a test, with init and cleanup around each
// one. The moc include is needed because Q_OBJECT appears in a .cpp file.
QTEST_MAIN(TestAssistantPages)
#include "tst_assistant_pages.moc"
