/*
 * Exercises the recharge detail dialog: RechargeDetailDialogState's rows, status word and amounts
 * for a RechargeModel, its choice of agent name, then the dialog in a full AppWindow with its
 * internal view, the customer receipt, PRINT, SHARE and raising a complaint. A loopback TestServer
 * answers the API, with AppConfig pointed at it before each test. Cleanup dismisses dialogs,
 * clears the print hook and restores the light theme. PrintBench sends PRINT to a loopback printer
 * and counts sockets opened. SHARE goes through FakePlatform's URL launcher, whose launch list
 * shows how often the sheet opened.
 */
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QStandardPaths>

#include "app_window.h"
#include "screenshots.h"
#include "config/app_config.h"
#include "platform/platform.h"
#include "platform/share_sheet.h"
#include "providers/app_data_provider.h"
#include "services/api_service.h"
#include "support/root_parts.h"
#include "support/fake_platform.h"
#include "support/fake_printing.h"
#include "services/printing/ui/receipt_print_service.h"
#include "support/waits.h"
#include "theme/status_table.h"
#include "loopback/test_server.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"
#include "utils/one_shot.h"
#include "widgets/recharge_detail_dialog.h"

namespace {

// The one recharge most tests use: id 42 shows as job ID #42, and its time carries a +05:30 offset
// that the dialog drops rather than converts.
RechargeModel sample()
{
    return RechargeModel{.id = 42,
                         .phoneNo = QStringLiteral("0771234567"),
                         .amount = 1500,
                         .netDebit = 1470,
                         .commissionEarned = 30,
                         .referenceNumber = QStringLiteral("RX99"),
                         .operatorTransactionDetail = QStringLiteral("OP-7781-2025-XYZ"),
                         .provider = QStringLiteral("DIALOG"),
                         .operatorName = QStringLiteral("Dialog Axiata"),
                         .status = QStringLiteral("SUCCESS"),
                         .createdTime = QStringLiteral("2025-01-10T14:30:00+05:30"),
                         .openingBalance = 12500,
                         .closingBalance = 11030};
}

// Each row is a map; a row without a value key gives an empty string, since a missing map entry is
// an invalid QVariant.
QStringList values(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &row : rows)
        out << row.toMap().value("value").toString();
    return out;
}

// Same walk as values(), over the label key.
QStringList labels(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &row : rows)
        out << row.toMap().value("label").toString();
    return out;
}

} // namespace

class TestRechargeDetailDialog : public QObject {
    Q_OBJECT

    TestServer server;

    // Clicks the item's centre in the app window with the left button and no modifiers; the item
    // must already be laid out, hence the waitForFrame calls before taps.
    static void tap(AppWindow &app, QQuickItem *item)
    {
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, AppWindow::centreOf(item));
    }
    // Depth-first: the state is a direct QObject child of some item, not a visual child, so each
    // item's own children are checked before its child items are descended. Returns the first
    // found, or null.
    static RechargeDetailDialogState *stateIn(QQuickItem *item)
    {
        if (auto *found = item->findChild<RechargeDetailDialogState *>(QString(), Qt::FindDirectChildrenOnly))
            return found;
        for (QQuickItem *child : item->childItems())
            if (RechargeDetailDialogState *found = stateIn(child))
                return found;
        return nullptr;
    }
    // Searched afresh on each call, so it turns null once the dialog is gone; callers that may
    // race the close check it before use.
    RechargeDetailDialogState *state(AppWindow &app) { return stateIn(app.window()->contentItem()); }

    // The customer view of the sample with PRINT going to a loopback printer; the print
    // road's sockets are counted.
    struct PrintBench {
        LoopbackPrinter printer;
        RecordingSpooler spooler; // a fallback would show here, never as a dialog
        // Bumped by the socket factory for every connection the print service opens.
        int sockets = 0;
        QQuickItem *print = nullptr;

        // Order matters: the printer must listen before its port goes into the prefs, and the
        // spooler and socket factory are installed before the dialog opens so its print uses them.
        // Each wait for a button is followed by a frame so the tap lands on laid-out geometry; any
        // failed step returns false for the caller's QVERIFY.
        bool open(AppWindow &app)
        {
            if (!printer.listen())
                return false;
            app.storage.setPref("printer_connection_type", "direct_network");
            app.storage.setPref("printer_ip_address", "127.0.0.1");
            app.storage.setPref("printer_port", int(printer.port()));
            ReceiptPrintService::setSpooler(&spooler);
            // Captures this, so the bench must outlive any print; the destructor removes the
            // factory.
            ReceiptPrintService::setSocketFactory([this] {
                ++sockets;
                return new QTcpSocket;
            });
            RechargeDetailDialogState::open(Root::dialogs(), sample());
            if (!Waits::until([&] { return app.shown("customerButton") != nullptr; })
                || !AppWindow::waitForFrame(app.window()))
                return false;
            tap(app, app.shown("customerButton"));
            if (!Waits::until([&] { return app.shown("printButton") != nullptr; })
                || !AppWindow::waitForFrame(app.window()))
                return false;
            print = app.shown("printButton");
            return true;
        }
        // The spooler and socket factory are static hooks; leaving them set would point later
        // tests at a destroyed bench.
        ~PrintBench()
        {
            ReceiptPrintService::setSpooler(nullptr);
            ReceiptPrintService::setSocketFactory({});
        }
    };

private slots:
    void initTestCase()
    {
        // Qt's test mode redirects standard paths, so files written by this run go to test
        // locations rather than the user's own.
        QStandardPaths::setTestModeEnabled(true);
        useAppStyle();
        Screenshots::wanted();
        QVERIFY(server.listen());
    }

    void init()
    {
        // Set before every test so each one talks to the loopback server.
        AppConfig::set({server.baseUrl(), "482913570", "c2VydmVyLWtleQ==", "tvxk_0123"});
    }

    void cleanup()
    {
        // Dismisses every dialog a failed test may have left, clears the print hook inWindow
        // installs, and undoes the dark theme the screenshot loops can leave.
        Root::dialogs().dismissAll();
        RechargeDetailDialogState::setPrinter({});
        Theme::instance()->setDark(false);
    }

    // In the first row the amount prints without a group separator (Rs. 1500.00) while the other
    // sums get one (Rs. 1,470.00), the provider is uppercased, the reference gains a # on the
    // receipt, and 14:30 at +05:30 reads 02:30 PM.
    void rows_data()
    {
        QTest::addColumn<RechargeModel>("recharge");
        QTest::addColumn<QStringList>("internal");
        QTest::addColumn<QStringList>("receipt"); // the agent row left out
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("paidLabel");
        QTest::addColumn<QString>("face");

        QTest::newRow("success, offset cut off")
            << sample()
            << QStringList{"0771234567", "Rs. 1500.00", "Rs. 1,470.00", "Rs. 30.00", "#42", "DIALOG AXIATA",
                           "Rs. 12,500.00", "Rs. 11,030.00", "2025-01-10 02:30 PM", "RX99", "OP-7781-2025-XYZ"}
            << QStringList{"0771234567", "Dialog Axiata", "#RX99", "OP-7781-2025-XYZ"}
            << "Successful" << "Amount Paid (LKR)" << "Rs. 1500.00";

        // Lower-case inr is accepted: the amount and face get the ₹ sign and the paid label says
        // INR, while absent sums read Rs. 0.00 and absent texts N/A.
        RechargeModel inr = sample();
        inr.currency = QStringLiteral("inr");
        inr.status = QStringLiteral("processing");
        inr.referenceNumber.reset();
        inr.operatorTransactionDetail.reset();
        inr.netDebit.reset();
        inr.commissionEarned.reset();
        inr.openingBalance.reset();
        inr.closingBalance.reset();
        QTest::newRow("INR, absent values")
            << inr
            << QStringList{"0771234567", "₹ 1500.00", "Rs. 0.00", "Rs. 0.00", "#42", "DIALOG AXIATA", "Rs. 0.00",
                           "Rs. 0.00", "2025-01-10 02:30 PM", "N/A", "N/A"}
            << QStringList{"0771234567", "Dialog Axiata", "#N/A", "N/A"}
            << "Processing" << "Amount Paid (INR)" << "₹ 1500.00";

        // Empty strings, unlike absent ones, stay empty, leaving a bare # on the receipt; the
        // trailing Z is ignored so 09:05 is shown as written, and pending reads Processing.
        RechargeModel blank = sample();
        blank.referenceNumber = QString();
        blank.operatorTransactionDetail = QString();
        blank.status = QStringLiteral("pending");
        blank.createdTime = QStringLiteral("2025-01-10T09:05:00.000Z");
        QTest::newRow("empty reference and detail, Z dropped")
            << blank
            << QStringList{"0771234567", "Rs. 1500.00", "Rs. 1,470.00", "Rs. 30.00", "#42", "DIALOG AXIATA",
                           "Rs. 12,500.00", "Rs. 11,030.00", "2025-01-10 09:05 AM", "", ""}
            << QStringList{"0771234567", "Dialog Axiata", "#", ""}
            << "Processing" << "Amount Paid (LKR)" << "Rs. 1500.00";
    }
    void rows()
    {
        QFETCH(RechargeModel, recharge);
        QFETCH(QStringList, internal);
        QFETCH(QStringList, receipt);
        QFETCH(QString, status);
        QFETCH(QString, paidLabel);
        QFETCH(QString, face);
        // The root's holders over stores of this test's own.
        StorageSandbox box(StorageSandbox::Secure::Memory);
        TovixApp root(box.storage());
        // The state is made from the root context, so it must come after root.
        auto s = ScreenState::make<RechargeDetailDialogState>(TovixApp::rootContext());
        s->setRecharge(recharge);
        // The amount label follows the recharge's currency, while the paid label reads LKR in
        // every row.
        const QString cur = recharge.currency.toUpper();
        QCOMPARE(labels(s->internalRows()),
                 (QStringList{"Number:", "Amount (" + cur + "):", "Paid (LKR):", "Commission :", "Job ID:", "PROVIDER:",
                              "Balance Before:", "Balance After:", "Time:", "Txn ID:", "Detail/Trans ID:"}));
        QCOMPARE(values(s->internalRows()), internal);
        QCOMPARE(labels(s->receiptRows()),
                 (QStringList{"Target Number", "Provider", "Reference ID", "Transaction ID", "Agent"}));
        // The receipt's last row is the agent, checked apart since it depends on who is signed in.
        QCOMPARE(values(s->receiptRows()).mid(0, 4), receipt);
        QCOMPARE(values(s->receiptRows()).last(), QStringLiteral("N/A")); // nobody signed in
        QCOMPARE(s->statusText(), status);
        QCOMPARE(s->amountPaidLabel(), paidLabel);
        QCOMPARE(s->faceAmount(), face);
        // Only the commission is red, only the provider blue, only the detail small.
        const QVariantList rows = s->internalRows();
        // Indexes follow the internal label order above: 3 is commission, 5 provider, 6 balance
        // before, 10 the detail.
        QCOMPARE(rows[3].toMap().value("isRed").toBool(), true);
        QCOMPARE(rows[5].toMap().value("isBlue").toBool(), true);
        QCOMPARE(rows[10].toMap().value("isSmall").toBool(), true);
        QCOMPARE(rows[6].toMap().value("isBoldValue").toBool(), false);
    }

    // A non-empty shop name wins; an empty or missing one falls back to the user's name, which may
    // itself be empty; with no user the agent is N/A.
    void agentName_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QVariant>("shop");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("agent");
        QTest::newRow("nobody") << false << QVariant() << QString() << "N/A";
        QTest::newRow("shop wins") << true << QVariant("Kandy Mobile") << "Nimal" << "Kandy Mobile";
        QTest::newRow("empty shop") << true << QVariant("") << "Nimal" << "Nimal";
        QTest::newRow("no shop") << true << QVariant() << "Nimal" << "Nimal";
        QTest::newRow("both empty") << true << QVariant("") << "" << "";
    }
    void agentName()
    {
        QFETCH(bool, signedIn);
        QFETCH(QVariant, shop);
        QFETCH(QString, name);
        QFETCH(QString, agent);
        std::optional<UserModel> user;
        if (signedIn) {
            user = UserModel{};
            user->name = name;
            // An invalid shop leaves the field unset, unlike the row with an empty string.
            if (shop.isValid())
                user->shop = shop.toString();
        }
        QCOMPARE(RechargeDetailDialogState::agentNameFor(user), agent);
    }

    // The dialog in the window: the dashed rules, the switch to the receipt, PRINT, SHARE.
    void inWindow()
    {
        FakePlatform platform;
        AppWindow app;
        QVERIFY(app.load());
        QList<QPair<qint64, QString>> printed;
        // Replaces the print with a coroutine that records the job ID and agent, so PRINT here
        // reaches no printer.
        RechargeDetailDialogState::setPrinter([&](RechargeModel r, QString agent) -> QCoro::Task<void> {
            printed << qMakePair(r.id, agent);
            co_return;
        });
        RechargeDetailDialogState::open(Root::dialogs(), sample());
        QTRY_VERIFY(app.shown("complaintButton"));
        QVERIFY(AppWindow::waitForFrame(app.window()));
        // 16 px from the window's sides.
        QQuickItem *internal = app.shown("internalView");
        QVERIFY(internal);
        // The internal view is inset 16 px on each side, so its width is the window's less 32.
        QCOMPARE(qRound(internal->mapToScene(QPointF(0, 0)).x()), 16);
        QCOMPARE(qRound(internal->width()), app.window()->width() - 32);
        // Every dashed rule has floor(W / 8) dashes.
        QList<QQuickItem *> dividers;
        // std::function lets the lambda call itself; the walk collects internal itself and every
        // descendant.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            dividers << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(internal);
        int rules = 0;
        for (QQuickItem *item : dividers) {
            // QML-defined types get generated class names that begin with the type's name, so a
            // prefix match finds each DottedDivider.
            if (QString::fromLatin1(item->metaObject()->className()).startsWith("DottedDivider")) {
                ++rules;
                // A 300 px rule, for instance, gets 37 dashes, as 300 / 8 = 37.5 rounds down.
                QCOMPARE(item->property("dashCount").toInt(), int(std::floor(item->width() / 8)));
            }
        }
        QCOMPARE(rules, 11);
        if (Screenshots::wanted()) {
            for (bool dark : {false, true}) {
                Theme::instance()->setDark(dark);
                QVERIFY(AppWindow::waitForFrame(app.window()));
                Screenshots::save(app.window(), QStringLiteral("recharge-detail-internal-%1").arg(dark ? "dark" : "light"));
            }
            Theme::instance()->setDark(false);
        }
        // The customer view replaces COMPLAINT with PRINT, SHARE and CLOSE.
        tap(app, app.shown("customerButton"));
        QTRY_VERIFY(app.shown("printButton"));
        QVERIFY(!app.shown("complaintButton"));
        QVERIFY(app.shown("shareButton"));
        QVERIFY(app.shown("closeButton"));
        QCOMPARE(app.shown("statusText")->property("text").toString(), QStringLiteral("Successful"));
        QVERIFY(AppWindow::waitForFrame(app.window()));
        if (Screenshots::wanted()) {
            for (bool dark : {false, true}) {
                Theme::instance()->setDark(dark);
                QVERIFY(AppWindow::waitForFrame(app.window()));
                Screenshots::save(app.window(), QStringLiteral("recharge-detail-customer-%1").arg(dark ? "dark" : "light"));
            }
            Theme::instance()->setDark(false);
        }

        tap(app, app.shown("printButton"));
        // One call, with the sample's id and N/A as agent since nobody is signed in.
        QCOMPARE(printed, (QList<QPair<qint64, QString>>{{42, "N/A"}}));

        // SHARE twice, a second apart: the same picture file in the app's own cache folder,
        // revealed each time.
        const QString expected = ShareSheet::shareFolder() + "/receipt_42.png";
        // Removed first so the picture found below must have been written by this run.
        QFile::remove(expected);
        for (int i = 1; i <= 2; ++i) {
            // Taps closer together than OneShot::defaultRest count as one, as shareOncePerTap
            // shows, so the second SHARE waits that long.
            if (i > 1)
                QTest::qWait(int(OneShot::defaultRest.count()));
            tap(app, app.shown("shareButton"));
            QTRY_COMPARE(platform.urlLauncher.launched.size(), i);
            // Each share opens the folder holding the picture, not the file itself.
            QCOMPARE(platform.urlLauncher.launched.last(), QUrl::fromLocalFile(ShareSheet::shareFolder()));
            QImage picture(expected);
            QVERIFY(!picture.isNull());
            QVERIFY(picture.width() > 100 && picture.height() > 200);
        }
        // The share folder lies outside the system temp folder, and neither it nor the picture is
        // readable by group or others.
        QVERIFY(!ShareSheet::shareFolder().startsWith(QDir::tempPath() + "/"));
        QCOMPARE(QFileInfo(ShareSheet::shareFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        // The receipt names a customer's number: the file is the user's alone too.
        QCOMPARE(QFileInfo(expected).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

        tap(app, app.shown("closeButton"));
        // CLOSE leaves no dialog open.
        QTRY_COMPARE(Root::dialogs().count(), 0);
    }

    // The customer view's word, icon and circle for each kind of status: work still under way
    // reads as under way, in the status's own colour, never as a failure.
    void customerStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("circle");
        // The colours are taken from the theme in force when the rows are made.
        const QColor green = Theme::instance()->success(), red = Theme::instance()->danger();
        QTest::newRow("SUCCESS") << "SUCCESS" << "Successful" << "check" << green;
        // Every under-way spelling shows Processing with an hourglass, its circle coloured by
        // StatusTable's pill for that exact status; failed, rejected, refunded and an empty status
        // read Failed in red.
        for (const char *status : {"pending", "processing", "Processing", "ACTIVE", "started"})
            QTest::newRow(status) << status << "Processing" << "hourglass_empty"
                                  << StatusTable::of(QString::fromLatin1(status)).pill;
        for (const char *status : {"failed", "rejected", "refunded", ""})
            QTest::newRow(*status ? status : "empty") << status << "Failed" << "close" << red;
    }
    void customerStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, word);
        QFETCH(QString, icon);
        QFETCH(QColor, circle);
        FakePlatform platform;
        AppWindow app;
        QVERIFY(app.load());
        RechargeModel recharge = sample();
        recharge.status = status;
        RechargeDetailDialogState::open(Root::dialogs(), recharge);
        QTRY_VERIFY(app.shown("customerButton"));
        QVERIFY(AppWindow::waitForFrame(app.window()));
        tap(app, app.shown("customerButton"));
        QTRY_VERIFY(app.shown("statusText"));
        QCOMPARE(app.shown("statusText")->property("text").toString(), word);
        QCOMPARE(app.shown("statusIcon")->property("name").toString(), icon);
        QCOMPARE(app.shown("statusCircle")->property("color").value<QColor>(), circle);
        // Only the processing row is photographed; cleanup resets the dark theme it leaves behind.
        if (status == QLatin1String("processing") && Screenshots::wanted()) {
            for (bool dark : {false, true}) {
                Theme::instance()->setDark(dark);
                QVERIFY(AppWindow::waitForFrame(app.window()));
                Screenshots::save(app.window(),
                                  QStringLiteral("recharge-detail-customer-processing-%1").arg(dark ? "dark" : "light"));
            }
        }
    }

    // A double tap on PRINT sends one receipt to the printer; the button shows the print under
    // way and takes no taps until it ends. The printer is busy at first, so the print is still
    // connecting at the second tap, as with a real printer.
    void printOncePerTap()
    {
        FakePlatform platform;
        AppWindow app;
        QVERIFY(app.load());
        PrintBench bench;
        QVERIFY(bench.open(app));
        QQuickItem *print = bench.print;
        QVERIFY(!visibleIn(print, "busySpinner"));

        // A held printer takes no job yet, so the first print is still connecting at the second
        // tap.
        QVERIFY(bench.printer.hold());
        tap(app, print);
        QTRY_VERIFY(visibleIn(print, "busySpinner"));
        QVERIFY(state(app)->isPrinting());
        if (Screenshots::wanted()) {
            QVERIFY(AppWindow::waitForFrame(app.window()));
            Screenshots::save(app.window(), QStringLiteral("recharge-detail-printing"));
        }
        // Ignored while isPrinting() is true.
        tap(app, print);
        QVERIFY(state(app)->isPrinting());
        bench.printer.release();

        // Once released, exactly one job of over 1000 bytes arrives through one socket, nothing
        // falls back to the spooler, and the dialog stays open.
        QTRY_COMPARE_WITH_TIMEOUT(bench.printer.jobs.size(), 1, Waits::patienceMs);
        QTRY_VERIFY(!state(app)->isPrinting());
        QVERIFY(!visibleIn(print, "busySpinner"));
        QCOMPARE(bench.sockets, 1);
        QCOMPARE(bench.spooler.names, QStringList());
        QCOMPARE(bench.printer.jobs[0].size() > 1000, true);
        QCOMPARE(Root::dialogs().count(), 1);
    }

    // A near printer takes a job in some 45 ms, well inside a double tap: the second tap,
    // after the job or during it, prints nothing. A second later PRINT prints again.
    void printOncePerDoubleTap_data()
    {
        QTest::addColumn<int>("gap");
        // Both gaps fall inside the double-tap rest: at 50 ms the job may still be going, at 300
        // ms it has ended.
        QTest::newRow("50 ms apart") << 50;
        QTest::newRow("300 ms apart") << 300;
    }
    void printOncePerDoubleTap()
    {
        QFETCH(int, gap);
        FakePlatform platform;
        AppWindow app;
        QVERIFY(app.load());
        PrintBench bench;
        QVERIFY(bench.open(app));

        tap(app, bench.print);
        QTest::qWait(gap);
        tap(app, bench.print);
        QTRY_COMPARE_WITH_TIMEOUT(bench.printer.jobs.size(), 1, Waits::patienceMs);
        QTRY_VERIFY(!state(app)->isPrinting());
        // Time for a second job to arrive, had one been sent.
        QTest::qWait(300);
        QCOMPARE(bench.printer.jobs.size(), 1);
        QCOMPARE(bench.sockets, 1);

        // After the rest a tap prints again, opening a second socket.
        QTest::qWait(int(OneShot::defaultRest.count()));
        tap(app, bench.print);
        QTRY_COMPARE_WITH_TIMEOUT(bench.printer.jobs.size(), 2, Waits::patienceMs);
        QCOMPARE(bench.sockets, 2);
    }

    // SHARE shows its run too: while the share sheet is up a second tap shares nothing more.
    void shareOncePerTap()
    {
        FakePlatform platform;
        // A held launcher keeps the share sheet up until complete() is called, so isSharing()
        // stays true.
        platform.urlLauncher.held.emplace();
        AppWindow app;
        QVERIFY(app.load());
        RechargeDetailDialogState::open(Root::dialogs(), sample());
        QTRY_VERIFY(app.shown("customerButton"));
        QVERIFY(AppWindow::waitForFrame(app.window()));
        tap(app, app.shown("customerButton"));
        QTRY_VERIFY(app.shown("shareButton"));
        QVERIFY(AppWindow::waitForFrame(app.window()));
        QQuickItem *share = app.shown("shareButton");
        tap(app, share);
        QTRY_COMPARE(platform.urlLauncher.launched.size(), 1);
        QVERIFY(state(app)->isSharing());
        QTRY_VERIFY(visibleIn(share, "busySpinner"));
        // Tapped while sharing; the two frames give a second share time to render its picture and
        // launch.
        tap(app, share);
        // A second share would have its picture by the next frame and open the sheet again.
        QVERIFY(AppWindow::waitForFrame(app.window()));
        QVERIFY(AppWindow::waitForFrame(app.window()));
        // complete(true) takes the sheet down and ends the share.
        platform.urlLauncher.held->complete(true);
        QTRY_VERIFY(!state(app)->isSharing());
        QCOMPARE(platform.urlLauncher.launched.size(), 1);
        QVERIFY(!visibleIn(share, "busySpinner"));

        // Nor just after it: the share sheet came down with the first tap of a double tap.
        platform.urlLauncher.held.reset();
        tap(app, share);
        QVERIFY(AppWindow::waitForFrame(app.window()));
        QVERIFY(AppWindow::waitForFrame(app.window()));
        QTest::qWait(100);
        QCOMPARE(platform.urlLauncher.launched.size(), 1);
        QVERIFY(!state(app)->isSharing());
    }

    void complaint_data()
    {
        QTest::addColumn<bool>("serverAgrees");
        QTest::newRow("raised") << true;
        QTest::newRow("refused") << false;
    }
    void complaint()
    {
        QFETCH(bool, serverAgrees);
        FakePlatform platform;
        // A real ApiService, aimed by init() at the loopback server.
        ApiService api;
        // Both outlive the window, and are made over the stores of its root.
        std::unique_ptr<AppDataProvider> holder;
        std::unique_ptr<FixedScreenContext> withData;
        AppWindow app;
        AppDataOptions options;
        PageServices services = AppWindow::rootServices();
        services.api = &api;
        options.storage = app.storage.storage();
        options.api = &api;
        options.images = services.images;
        options.toasts = services.toasts;
        options.heartbeatInterval = std::chrono::hours(1);
        holder = std::make_unique<AppDataProvider>(options);
        AppDataProvider &data = *holder;
        // The dialog raises the complaint through this holder.
        FixedScreenContext::Parts parts{&data,
                                        TovixApp::authProvider(),
                                        TovixApp::themeProvider(),
                                        TovixApp::utilityBalanceProvider(),
                                        TovixApp::connectivityService(),
                                        TovixApp::navigatorKey(),
                                        &Root::dialogs(),
                                        TovixApp::signInView(),
                                        &app.storage.storage()};
        // The services, with api set to this test's ApiService, replace those in the positional
        // parts.
        parts.services = services;
        withData = std::make_unique<FixedScreenContext>(parts);
        // Set before load() so the window is built over this context.
        app.context = withData.get();
        QVERIFY(app.load());
        // The agreeing reply is held until this flag is set, letting the test see the complaint
        // under way.
        auto answer = std::make_shared<std::atomic_bool>(false);
        server.setHandler([&](const ServerRequest &request) {
            // Any request other than the complaint gets a failure.
            if (!request.target.contains("create_complaint"))
                return ServerReply::json({{"success", false}, {"message", "not here"}});
            if (!serverAgrees)
                return ServerReply::json({{"success", false}, {"message", "A complaint is already open"}});
            return ServerReply::json({{"success", true},
                                      {"data", {{"id", 7}, {"job_id", 42}, {"status", "open"}, {"phone_number", "0771234567"}}}})
                .heldBy(answer);
        });
        RechargeDetailDialogState::open(Root::dialogs(), sample());
        QTRY_VERIFY(app.shown("complaintButton"));
        QVERIFY(AppWindow::waitForFrame(app.window()));
        tap(app, app.shown("complaintButton"));
        if (serverAgrees) {
            // While the complaint is being raised, switching to the customer view is disabled.
            QTRY_VERIFY(state(app) && state(app)->isRaisingComplaint());
            QVERIFY(!app.shown("customerButton")->isEnabled());
            *answer = true;
            // On success the dialog closes, the data holder moves to tab 12 and keeps the new
            // complaint, id 7 from the reply.
            QTRY_COMPARE(Root::dialogs().count(), 0);
            QCOMPARE(data.tabIndex(), 12);
            QVERIFY(data.activeComplaint());
            QCOMPARE(data.activeComplaint()->id, qint64(7));
        } else {
            // Waits until the complaint request reaches the server, then for the state to finish;
            // a refusal leaves the dialog on its internal view with the button usable again.
            QTRY_VERIFY(std::any_of(server.requests().cbegin(), server.requests().cend(),
                                    [](const ServerRequest &r) { return r.target.contains("create_complaint"); }));
            QTRY_VERIFY(state(app) && !state(app)->isRaisingComplaint());
            QCOMPARE(Root::dialogs().count(), 1);
            QVERIFY(app.shown("internalView"));
            QVERIFY(app.shown("complaintButton")->isEnabled());
            QVERIFY(data.tabIndex() != 12);
        }
        // Clears the handler, whose lambda refers to this test's locals.
        server.setHandler({});
    }
};

QTEST_MAIN(TestRechargeDetailDialog)
#include "tst_recharge_detail_dialog.moc"
