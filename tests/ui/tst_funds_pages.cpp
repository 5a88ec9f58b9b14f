// The funds pages in a window, driven by taps and keys over a scripted loopback back office:
// the add-funds form with its confirm dialog and cards, the auto-fund code, the bank accounts.
#include <QtTest>
#include <algorithm>
#include <QCoro/QCoroTask>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include "app/module_files.h"
#include "app/network_image_provider.h"
#include "component_window.h"
#include "quick_items.h"
#include "screens/funds/auto_fund_screen.h"
#include "screens/funds/deposit_screen.h"
#include "screens/shell_holders.h"
#include "screenshots.h"
#include "support/root_parts.h"
#include "support/png_bytes.h"
#include "support/waits.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"
#include "utils/toast_hub.h"

// Registers the app's statically linked QML plugin, so that the module import in pageWindow
// resolves when the window is built.
Q_IMPORT_QML_PLUGIN(TovixPlugin)

namespace {
// A photographed deposit slip, written as a file of that format.
QString slipPicture(const QString &path, const char *format)
{
    // Paints a light 300 by 400 page with a coloured band and eight grey bars, where every third
    // bar (i % 3 == 2) is 120 px wide instead of 240. The save uses quality 80 and is not checked,
    // and the path comes back either way.
    QImage image(300, 400, QImage::Format_ARGB32);
    image.fill(QColor("#fffdf7"));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 30, 300, 50), QColor("#3f51b5"));
    for (int i = 0; i < 8; ++i)
        painter.fillRect(QRect(24, 110 + i * 30, i % 3 == 2 ? 120 : 240, 8), QColor("#9e9e9e"));
    painter.end();
    image.save(path, format, 80);
    return path;
}

// Builds one history entry. With balance set, balance_after is balance_before plus the amount, so
// an amount of 15000 gives 35450.75.
Json fund(int id, double amount, const char *method, const char *bank, const char *status, const Json &reference,
          const char *created, bool balance = false)
{
    Json f{{"id", id},         {"amount", amount}, {"method", method}, {"bank_name", bank},
           {"status", status}, {"reference_msg", reference}, {"created_at", created}};
    if (balance) {
        f["balance_before"] = 20450.75;
        f["balance_after"] = 20450.75 + amount;
    }
    return f;
}

// The %1 is replaced by the screen's module URL in open(). DialogLayer and ToastLayer come after
// the Loader, so dialogs and toasts draw over the page. deposit() finds the page through the
// "pageLoader" objectName.
const char *pageWindow = R"(
    import QtQuick
    import QtQuick.Controls.Material
    import Tovix
    Window {
        width: 412; height: 900; visible: true
        color: Theme.pageBackground
        Material.theme: Theme.materialTheme
        Material.accent: Theme.primary
        Material.primary: Theme.primary
        Loader { id: page; objectName: "pageLoader"; anchors.fill: parent; source: "%1" }
        DialogLayer { anchors.fill: parent }
        ToastLayer { anchors.fill: parent }
    })";
} // namespace

// Each test opens one page in win, drives it with taps and keys, and checks the window against the
// scripted replies that init() sets up through ShellHolders.
class TestFundsPages : public QObject, public ShellHolders {
    Q_OBJECT

    ComponentWindow win;
    // Holds the pictures this fixture writes (slip.png, slip.jpg, red.png); ImagePicker answers
    // point at these files.
    QTemporaryDir pictures;
    // Installed as the ImagePicker instance in init(); an answer must be queued before receiptBox
    // is tapped.
    FakeImagePicker picker;
    // Each toast message requested since init(), in order, so tests can compare the whole list.
    QStringList toasts;
    // Disconnected in cleanup(). Without that, each later init() would add another connection, and
    // every toast would be recorded more than once.
    QMetaObject::Connection toastWatch;

    // Fills the page into pageWindow and opens it with the holders' context. On a load error it
    // logs the QML error text and returns false.
    bool open(const char *screen)
    {
        const QByteArray qml =
            QString::fromLatin1(pageWindow).arg(ModuleFiles::source(QLatin1String(screen)).toString()).toUtf8();
        const QString error = win.open(qml.constData(), context.get());
        if (!error.isEmpty())
            qWarning().noquote() << error;
        return error.isEmpty();
    }

    // Looks the name up with visibleIn under the window's content item; null when nothing matches.
    QQuickItem *shown(const QString &name) const { return visibleIn(win.window->contentItem(), name); }
    // A dropdown's list has closed: hidden, not only faded out (fading out, it still takes a tap).
    bool listClosed(const QString &dropdown) const
    {
        // False when the dropdown is not found or has no popup, so a missing dropdown never counts
        // as closed.
        QQuickItem *combo = shown(dropdown);
        QObject *list = combo ? combo->property("popup").value<QObject *>() : nullptr;
        return list && !list->property("visible").toBool();
    }

    // Waits until the named item is shown, then clicks its centre in scene coordinates. A failed
    // wait only returns from this helper.
    void tap(const QString &name)
    {
        QQuickItem *item = nullptr;
        QTRY_VERIFY2((item = shown(name)), qPrintable(name));
        QTest::mouseClick(win.window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    // toLatin1() gives 0 for characters outside Latin-1; the callers type only ASCII digits.
    void typeText(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(win.window, c.toLatin1());
    }

    // Brings an item of the page's column into view.
    void scrollTo(const QString &scroller, const QString &name)
    {
        // The target's y is taken in the flickable's contentItem coordinates and put 16 px below
        // the top, clamped to the scroll range. With contentHeight 1500 and height 900, the most
        // is 600, so an item at y 1000 asks for 984 and gets 600.
        auto *flick = shown(scroller);
        QQuickItem *item = shown(name);
        QVERIFY(flick && item);
        const qreal y = item->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY", std::clamp(y - 16, 0.0, most));
    }

    // Does nothing unless screenshots are wanted. It saves a light and a dark picture, then sets
    // the light theme again, since cornerShows compares against light theme colours.
    void shoot(const QString &name)
    {
        if (!Screenshots::wanted())
            return;
        for (bool dark : {false, true}) {
            Theme::instance()->setDark(dark);
            QTest::qWait(500); // the cross-fades and dialog layout settle
            // Waiting for a swapped frame after update() makes the saved picture show the new
            // theme, not the last frame drawn.
            QSignalSpy frames(win.window, &QQuickWindow::frameSwapped);
            win.window->update();
            frames.wait(1000);
            Screenshots::save(win.window, QStringLiteral("%1-%2").arg(name, dark ? "dark" : "light"));
        }
        Theme::instance()->setDark(false);
    }

    // Whether the drawn window shows `around` at the item's top left corner and the red
    // picture in its middle.
    bool cornerShows(const QString &name, const QColor &around)
    {
        // The corner is sampled at (1, 1) inside the item: with a rounded clip, that pixel shows
        // what is behind the box. The middle must be pure red, so the check only holds for the red
        // picture. rgb() drops alpha from both comparisons.
        QQuickItem *item = shown(name);
        if (!item)
            return false;
        win.window->update();
        const QImage frame = win.window->grabWindow();
        const QPoint corner = item->mapToScene(QPointF(1, 1)).toPoint();
        const QPoint middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        const QColor atCorner = frame.pixelColor(corner);
        const QColor atMiddle = frame.pixelColor(middle);
        if (atCorner.rgb() != around.rgb() || atMiddle.rgb() != QColor(Qt::red).rgb()) {
            qWarning().noquote() << name << "corner" << atCorner.name() << "middle" << atMiddle.name()
                                 << "expected" << around.name();
            return false;
        }
        return true;
    }

    // Reads depositState from the Loader's item; null while the page is not loaded.
    DepositScreenState *deposit() const
    {
        QQuickItem *page = findIn(win.window->contentItem(), "pageLoader");
        QObject *item = page ? page->property("item").value<QObject *>() : nullptr;
        return item ? item->property("depositState").value<DepositScreenState *>() : nullptr;
    }

private slots:
    void initTestCase()
    {
        Screenshots::wanted();
        // prepare runs before each window's QML loads, and reads fx only then, so each window's
        // image provider serves the current test's images.
        win.prepare = [this](QQmlEngine &engine) {
            engine.addImageProvider(QLatin1String(NetworkImageProvider::id), new NetworkImageProvider(fx->images.get()));
        };
    }

    void init()
    {
        // The back office opens first, so the scripted routes below land on this test's server,
        // and makeHolders() comes after them.
        openBackOffice();
        QFile png(slipPicture(pictures.filePath("slip.png"), "PNG"));
        png.open(QIODevice::ReadOnly);
        const QByteArray slip = png.readAll();
        // Serves the PNG written above on the pic/slip route; entry 318 links to it as its
        // receipt.
        fx->script("pic/slip", [slip](const ServerRequest &) { return ServerReply::text(slip, "image/png"); });
        const std::string slipLink = (fx->server.baseUrl() + "/api/index.php?endpoint=pic&action=slip").toStdString();
        Json latest = fund(318, 5000, "CDM", "Sampath Bank", "pending", "CDM slip 0042", "2025-01-15T09:12:00");
        latest["receipt_image_url"] = slipLink;
        // Seven entries, newest first. The page shows six of them, which is why 311 has no card.
        fx->reply("history", okReply(Json::array({
            latest,
            fund(316, 7500, "Online Transfer", "Commercial Bank", "pending", nullptr, "2025-01-12 15:40:00"),
            fund(315, 15000, "Online Transfer", "Commercial Bank", "approved", "ComBank online 8841",
                 "2025-01-11T11:05:00", true),
            fund(314, 10000, "Cash", "QUORVANTIS", "rejected", nullptr, "2025-01-10T16:20:00"),
            fund(313, 3000, "Bank Transfer", "People's Bank", "rejected", "", "2025-01-08T12:00:00"),
            fund(312, 2000, "CDM", "Bank of Ceylon", "rejected", "CDM slip 0017", "2025-01-06T16:00:00"),
            fund(311, 25000, "Bank Transfer", "Bank of Ceylon", "approved", "BOC ref 55120", "2025-01-05T09:00:00", true),
        })));
        auto bank = [](const char *name, const char *holder, const char *number, const char *branch) {
            return Json{{"bank_name", name}, {"account_name", holder}, {"account_number", number}, {"branch", branch}};
        };
        // The first account is the cash counter, and the method tests expect it to be used for
        // Cash. The account numbered "N/A" is expected to get no card in bankAccounts.
        fx->reply("bank_list", okReply(Json::array({
            bank("QUORVANTIS", "Tovix Cash Counter", "CASH-001", "Head Office, Colombo 02"),
            bank("Bank of Ceylon", "Tovix (Pvt) Ltd", "0074512396", "Union Place"),
            bank("Sampath Bank PLC", "Tovix (Pvt) Ltd", "002910045871", "Bambalapitiya"),
            bank("HNB", "Tovix (Pvt) Ltd", "250010034567", "Colpetty"),
            bank("Seylan Bank", "Tovix (Pvt) Ltd", "N/A", "Dehiwala"),
        })));
        // A successful request answers with the new entry's id, 319.
        fx->reply("fund_request", okReply(Json{{"id", 319}}));
        // Fails by default, so the auto-fund page opens with no code.
        fx->reply("generate_autofund", failReply("No code"));
        makeHolders();
        ImagePicker::setInstance(&picker);
        toasts.clear();
        toastWatch = connect(&Root::toasts(), &ToastHub::toastRequested, this,
                             [this](const Toast &toast) { toasts << toast.message; });
    }

    // Dialogs are dismissed before the window closes, and queued picker answers are dropped, so
    // nothing from this test carries into the next one.
    void cleanup()
    {
        disconnect(toastWatch);
        Root::dialogs().dismissAll();
        win.close();
        ImagePicker::setInstance(nullptr);
        picker.answers.clear();
        dropHolders();
    }

    // The form by taps and keys: amount, method, a receipt from the gallery; the confirm
    // dialog shows what goes; CONFIRM sends it; the cards list the latest six.
    void depositFormToConfirmedRequest()
    {
        QVERIFY(open("DepositScreen"));
        // The cards arrive asynchronously. 318 is the newest, 312 the sixth and 311 the seventh,
        // so 311 has no card.
        QTRY_VERIFY(shown("fundCard:318"));
        QVERIFY(shown("fundCard:312"));
        QVERIFY(!shown("fundCard:311"));
        // Only the pending entry 316 has a delete button; the approved 315 has none.
        QVERIFY(shown("fundDelete:316"));
        QVERIFY(!shown("fundDelete:315"));
        // The receipt box appears only once a method that needs it is chosen.
        QVERIFY(!shown("receiptBox"));

        tap("depositAmountField");
        typeText("2500");
        QTRY_COMPARE(deposit()->amountController()->text(), QString("2500"));
        tap("methodDropdown");
        tap("methodOption:Bank Transfer");
        QTRY_COMPARE(deposit()->selectedMethod(), QString("Bank Transfer"));
        QTRY_VERIFY(listClosed("methodDropdown"));
        // Choosing the bank-transfer method selects the first listed account after the cash
        // counter.
        QTRY_COMPARE(shown("bankDropdown")->property("currentText").toString(), QString("Bank of Ceylon"));
        tap("bankDropdown");
        tap("bankOption:HNB");
        QTRY_COMPARE(shown("bankDropdown")->property("currentText").toString(), QString("HNB"));
        QTRY_VERIFY(listClosed("bankDropdown"));

        // The picker answers from this queue when asked, so the answer must be in place before the
        // tap.
        picker.answers << ImageResult::picked(slipPicture(pictures.filePath("slip.jpg"), "JPEG"));
        tap("receiptBox");
        QTRY_VERIFY(shown("receiptPreview") && shown("clearReceiptButton"));
        shoot("funds-form");

        tap("submitRequestButton");
        QTRY_COMPARE(Root::dialogs().topComponent(), QString("FundRequestConfirmDialog"));
        QTRY_VERIFY(shown("confirmDepositAmount"));
        // The amount is shown with grouping and two decimals: 2500 becomes "2,500.00".
        QCOMPARE(shown("confirmDepositAmount")->property("text").toString(), QString("2,500.00"));
        QCOMPARE(shown("confirmMethod")->property("text").toString(), QString("Bank Transfer"));
        QCOMPARE(shown("confirmBank")->property("text").toString(), QString("HNB"));
        shoot("funds-confirm");
        // A tap outside does not close it.
        QTest::mouseClick(win.window, Qt::LeftButton, {}, QPoint(10, 10));
        // The short wait gives a close on the outside tap the chance to happen before the dialog
        // and the request count are checked.
        QTest::qWait(50);
        QCOMPARE(Root::dialogs().topComponent(), QString("FundRequestConfirmDialog"));
        QCOMPARE(fx->count("fund_request"), 0);

        tap("confirmDepositButton");
        QTRY_COMPARE(fx->count("fund_request"), 1);
        QTRY_COMPARE(toasts, QStringList{"Fund request submitted successfully!"});
        // A sent request clears the form: the amount field is empty and the preview is gone.
        QTRY_COMPARE(shown("depositAmountField")->property("text").toString(), QString());
        QVERIFY(!shown("receiptPreview"));
        const auto parts = parseMultipart(*fx->last("fund_request"));
        // The request is sent as four multipart parts, and the third carries the chosen bank's
        // name.
        QVERIFY(parts && parts->size() == 4);
        QCOMPARE(parts->at(2).data, QByteArray("HNB"));

        if (Screenshots::wanted())
            QTest::qWait(2500); // the toast has gone from the picture
        scrollTo("depositScroller", "fundCard:318");
        // Image status 1 is Ready, so the thumbnail is drawn before it is shot or tapped.
        QTRY_VERIFY(findIn(shown("fundThumbnail:318"), "networkImage")->property("status").toInt() == 1);
        shoot("funds-cards");

        tap("fundThumbnail:318");
        QTRY_COMPARE(Root::dialogs().topComponent(), QString("FundReceiptDialog"));
        QTRY_VERIFY(findIn(shown("receiptImage"), "networkImage")->property("status").toInt() == 1);
        shoot("funds-receipt");
        tap("receiptCloseButton");
        // Closing the receipt dialog leaves no dialog on the stack.
        QTRY_COMPARE(Root::dialogs().count(), 0);
    }

    // The picked receipt and a request's thumbnail keep the rounded corners of their boxes:
    // a corner shows what is around the box, not the picture.
    void picturesKeepTheirRoundedCorners()
    {
        // A solid red picture means any pixel in a box's middle reads red whatever the scaling.
        QImage red(300, 400, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString redFile = pictures.filePath("red.png");
        QVERIFY(red.save(redFile, "PNG"));
        const QByteArray bytes = pngBytes(red);
        // The same route now serves red, so entry 318's thumbnail is red too.
        fx->script("pic/slip", [bytes](const ServerRequest &) { return ServerReply::text(bytes, "image/png"); });
        QVERIFY(open("DepositScreen"));
        QTRY_VERIFY(shown("fundCard:318"));
        tap("methodDropdown");
        tap("methodOption:Bank Transfer");
        // Waiting for the method list to hide keeps its popup from lying over receiptBox when it
        // is tapped.
        QTRY_VERIFY(shown("receiptBox") && !shown("methodOption:Cash"));
        picker.answers << ImageResult::picked(redFile);
        tap("receiptBox");
        QTRY_VERIFY(shown("receiptPreview") && shown("receiptPreview")->property("status").toInt() == 1);
        // The receipt box sits on the page background, while the thumbnail at 315 sits on a card.
        QVERIFY(cornerShows("receiptBox", Theme::instance()->pageBackground()));

        scrollTo("depositScroller", "fundCard:318");
        QTRY_VERIFY(findIn(shown("fundThumbnail:318"), "networkImage")->property("status").toInt() == 1);
        QVERIFY(cornerShows("fundThumbnail:318", Theme::instance()->cardColor()));
    }

    // No accounts listed: the page says so.
    void noBankAccounts()
    {
        // Overrides the list scripted in init(), so the page gets a failure.
        fx->reply("bank_list", failReply("No accounts"));
        QVERIFY(open("BankDetailsScreen"));
        QTRY_VERIFY(shown("noBankAccounts"));
        QVERIFY(textsUnder(shown("noBankAccounts")).contains("No bank accounts available"));
        QVERIFY(!shown("bankCard0"));
    }

    // Cash with no cash account listed: no target, the hint, and no bank row in the dialog.
    void cashWithoutItsAccount()
    {
        // The only account is not the cash counter and has no holder or branch.
        fx->reply("bank_list", okReply(Json::array({{{"bank_name", "Bank of Ceylon"}, {"account_number", "0074"}}})));
        QVERIFY(open("DepositScreen"));
        // The list must have loaded before the dropdown is read, or -1 would be seen before any
        // data came.
        QTRY_VERIFY(fx->count("bank_list") == 1 && !appData->isLoading());
        // With the method untouched, no account is chosen, which is shown as index -1.
        QTRY_COMPARE(shown("bankDropdown")->property("currentIndex").toInt(), -1);
        tap("depositAmountField");
        typeText("100");
        tap("submitRequestButton");
        QTRY_VERIFY(shown("confirmDepositAmount"));
        QVERIFY(!shown("confirmBankRow"));
        tap("cancelDepositButton");
        QTRY_COMPARE(Root::dialogs().count(), 0);
        // Cancelling sends nothing.
        QCOMPARE(fx->count("fund_request"), 0);
    }

    // No code: the create card; CREATE brings the code card; COPY CODE copies it.
    void autoFundCode()
    {
        QVERIFY(open("AutoFundScreen"));
        // The page asks for a code once on open; the failing reply leaves the create card.
        QTRY_COMPARE(fx->count("generate_autofund"), 1);
        QTRY_VERIFY(shown("createCodeButton"));
        QVERIFY(!shown("codeDisplayCard"));
        shoot("funds-autofund-none");

        // The reply is held until the returned flag is set, which keeps the spinner up long enough
        // to be seen.
        const auto answer = fx->replyHeld("generate_autofund", okReply(Json{{"code", "TVX48213"}}));
        tap("createCodeButton");
        QTRY_VERIFY(shown("createCodeSpinner"));
        *answer = true;
        QTRY_VERIFY(shown("autoFundCode"));
        QCOMPARE(shown("autoFundCode")->property("text").toString(), QString("TVX48213"));
        QTRY_VERIFY(!shown("createCodeCard"));
        shoot("funds-autofund-code");
        tap("copyCodeButton");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("TVX48213"));
        // Exactly one toast, the copy notice.
        QCOMPARE(toasts, QStringList{"Code copied to clipboard!"});
    }

    // The listed accounts, the auto-fund badge on HNB and Sampath, and a copy.
    void bankAccounts()
    {
        QVERIFY(open("BankDetailsScreen"));
        // Card 3 is the fourth account; the fifth, numbered "N/A", gets no card.
        QTRY_VERIFY(shown("bankCard3"));
        QVERIFY(!shown("bankCard4"));
        QVERIFY(!visibleIn(shown("bankCard1"), "autofundBadge"));
        QVERIFY(visibleIn(shown("bankCard2"), "autofundBadge"));
        QVERIFY(visibleIn(shown("bankCard3"), "autofundBadge"));
        shoot("funds-banks");
        // The page may still move under the cards (the notice strip coming in above them):
        // the button is tapped where it stays.
        QQuickItem *copy = visibleIn(shown("bankCard2"), "copyAccountButton");
        QVERIFY(copy);
        // The centre is recomputed on each call, because the card can still move.
        const auto centre = [copy] {
            return copy->mapToScene(QPointF(copy->width() / 2, copy->height() / 2)).toPoint();
        };
        QPoint seen = centre();
        int still = 0;
        // QTRY_VERIFY evaluates this lambda again on each poll, about every 50 ms. Six equal
        // readings in a row means the button has held still for about 300 ms; any move resets the
        // count to 0.
        QTRY_VERIFY([&] {
            const QPoint now = centre();
            still = now == seen ? still + 1 : 0;
            seen = now;
            return still >= 6; // some 300 ms without a move
        }());
        // Clicks the last place seen, where the button has been still.
        QTest::mouseClick(win.window, Qt::LeftButton, {}, seen);
        // The copied text is the number of card 2's account.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("002910045871"));
        QCOMPARE(toasts, QStringList{"Account number copied!"});
    }
};

// Builds the GUI test application and runs each private slot as a test.
QTEST_MAIN(TestFundsPages)
#include "tst_funds_pages.moc"
