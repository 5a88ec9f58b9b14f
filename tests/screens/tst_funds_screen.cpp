// The funds pages' states (add funds, auto-fund code, bank accounts) against the local back
// office on loopback, signed in as its sample agent.
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

#include "app/screen_context.h"
#include "app/tovix_app.h"
#include "backoffice.h"
#include "config/app_config.h"
#include "models/bank_model.h"
#include "models/fund_request_model.h"
#include "models/user_model.h"
#include "platform/image_picker.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "screens/funds/auto_fund_screen.h"
#include "screens/funds/bank_details_screen.h"
#include "screens/funds/deposit_screen.h"
#include "services/api_service.h"
#include "services/network_image_cache.h"
#include "services/storage_token_source.h"
#include "support/root_parts.h"
#include "support/fake_connectivity.h"
#include "support/fake_platform.h"
#include "support/json_text.h"
#include "support/storage_sandbox.h"
#include "support/waits.h"
#include "utils/dialog_host.h"
#include "utils/keyed_list_model.h"
#include "utils/toast_hub.h"

#include "own_holders.h"

namespace {
// The same password seeds the office's sample agent and signs the holders in, so the two always
// agree.
const QString agentPassword = QStringLiteral("s3cret pass");

// A back office of its own with holders signed in over it as its sample agent (OwnHolders);
// one per test.
struct FundsOffice : OwnHolders {
    // Owned here and destroyed only after the destructor body has dropped the holders, because
    // members are destroyed after that body runs.
    std::unique_ptr<BackOffice> bo;

    // The office is given this path at start and reads its fault rules from it; setFaults writes
    // the file and clearFaults deletes it, so a rule holds only for requests made while the file
    // exists.
    QString faultFile() const { return dir.filePath("faults"); }

    // Returns false if the office cannot listen or the sign-in fails, and init turns that into a
    // failed check. The order matters: the app config needs the office's base URL, and the sign-in
    // needs that config.
    bool open()
    {
        BackOfficeOptions o;
        // The same credentials go to the office and to AppConfig, so the app's requests carry
        // exactly what this office expects.
        o.credentials = {"482913570", "k+/=Base64Key", "tvxk_0123456789abcdef0123456789abcdef01234567"};
        o.agentUsername = QStringLiteral("demo");
        o.agentPassword = agentPassword;
        o.quiet = true;
        // Each office keeps its data under the holders' folder, so every test starts from the
        // office's own sample data.
        o.dataDir = dir.filePath("office");
        o.faultFilePath = faultFile();
        bo = std::make_unique<BackOffice>(o);
        if (!bo->listen())
            return false;
        // The config is set only after listen() succeeds, and the holders then send their requests
        // to this office's base URL.
        AppConfig::set({bo->baseUrl(), o.credentials.appId, o.credentials.serverKey, o.credentials.restApiKey});
        if (!signIn(QStringLiteral("demo"), agentPassword, {}))
            return false;
        // The sign-in traffic is dropped here, so counts such as "exactly one bank_list" in the
        // tests see only the requests the test itself caused.
        bo->server().clearRequests();
        return true;
    }

    // The holders go before the back office.
    ~FundsOffice() { dropHolders(); }

    // The file is truncated, so each call replaces every earlier rule. The rows use lines such as
    // "fund_request slow 1500" or "bank_list empty". If the file cannot be opened, no rule is set
    // and the call reports nothing.
    void setFaults(const QString &lines)
    {
        QFile file(faultFile());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(lines.toUtf8() + '\n');
    }
    // Requests made after this see no fault. A request already held by a slow rule still finishes
    // in its own way.
    void clearFaults() { QFile::remove(faultFile()); }

    // Requests to an endpoint (with that action, or none), in order.
    QList<ServerRequest> requestsTo(const QString &endpoint, const QString &action = {}) const
    {
        // Matching is exact on both query values. A request without an action reads as an empty
        // string, so the default picks only action-less calls: requestsTo("fund_request") counts
        // submissions but never deletes, which carry action "delete".
        QList<ServerRequest> found;
        for (const ServerRequest &r : bo->server().requests()) {
            if (r.queryValue("endpoint") == endpoint && r.queryValue("action").value_or(QString()) == action)
                found << r;
        }
        return found;
    }

    // Requests already on their way may still land, late on a loaded machine.
    bool waitForQuiet() const
    {
        // Settles on the total request count rather than on one endpoint, so a late tick to any
        // endpoint delays the result.
        return Waits::quiet([this] { return bo->server().requests().size(); });
    }

    // A JPEG in the test's folder, as the gallery picker hands one back.
    QString receiptFile(const QString &name)
    {
        // The file name is chosen by the caller. The name "deposit slip.jpg" keeps a space in it
        // through the upload.
        const QString path = dir.filePath(name);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // The upload test later compares the image part byte for byte with this file, so whatever
        // the encoder wrote is the expected payload.
        image.save(path, "JPEG", 70);
        return path;
    }
};

// Waits for that dialog on top and answers it; its properties when asked.
bool answerDialog(const QString &component, const QVariant &answer, QVariantMap *properties = nullptr)
{
    // Waits only for a dialog of the named component on top. It returns false on timeout and
    // leaves any other dialog unanswered.
    DialogHost &host = Root::dialogs();
    if (!Waits::until([&] { return host.topComponent() == component; }))
        return false;
    // The last row of the host is the top dialog, which is the one just waited for, so its
    // properties belong to it.
    if (properties)
        *properties = host.data(host.index(host.count() - 1), DialogHost::PropertiesRole).toMap();
    // The answer goes to the top dialog's id. The caller's pending coroutine then resumes with
    // this value, for example false for CANCEL or No.
    host.answer(host.topDialogId(), answer);
    return true;
}

// A null pointer gives nullopt while "" gives an empty string. The rows need both, because "no
// selection" and "an empty code" are different cases.
std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

// The first pending request of the sample agent's history.
qint64 pendingId(const AppDataProvider &data)
{
    // Walks the history in its held order and matches only the exact lowercase "pending". It
    // returns 0 when none is pending, and deleteDuringASubmit checks for that.
    for (const FundRequestModel &f : data.fundHistory())
        if (f.status == QLatin1String("pending"))
            return f.id;
    return 0;
}

// The zone of the machine for one test, so time stamps are read far from UTC.
struct ZoneForTest {
    // The member initializer runs before the constructor body, so the zone in effect before the
    // test is captured before it is replaced.
    QByteArray old = qgetenv("TZ");
    explicit ZoneForTest(const char *zone)
    {
        qputenv("TZ", zone);
        // tzset makes the C library's local-time conversions pick up the new TZ at once, not at
        // some later call.
        tzset();
    }
    ~ZoneForTest()
    {
        // An unset TZ and one set to an empty value are both restored as unset.
        if (old.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", old);
        tzset();
    }
};
} // namespace

// init and cleanup give every test function, and every data row, its own office and signed-in
// holders, so no requests, faults or history carry over.
class TestFundsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<FundsOffice> office;

    // The add-funds page after its first loads.
    std::unique_ptr<DepositScreenState> openDeposit()
    {
        // The page is started and shown like the shell would do it, since its loads begin at the
        // first frame.
        auto page = office->make<DepositScreenState>();
        page->start();
        page->firstFrameShown();
        // Both lists must have arrived and the holder must be idle, so the history shown is the
        // final one and not a half-loaded state. A timeout returns nullptr, which callers check
        // with QVERIFY(page).
        if (!Waits::until([&] { return !office->appData->bankAccounts().isEmpty()
                                        && !office->appData->fundHistory().isEmpty()
                                        && !office->appData->isLoading(); }))
            return nullptr;
        // The page's own bank list comes in its continuation after the holder's.
        if (!Waits::until([&] { return !page->bankItems().isEmpty(); }))
            return nullptr;
        // Ownership passes to the caller. Resetting the pointer closes the page, which is what
        // outcomeOutlivesThePage and refreshOnlyOnPageNine rely on.
        return page;
    }

private slots:
    void init()
    {
        // Qt calls init before each data row too, so every row of a data-driven test gets a fresh
        // office.
        office = std::make_unique<FundsOffice>();
        QVERIFY(office->open());
    }
    void cleanup()
    {
        // Holders go first, then the office, through FundsOffice's destructor.
        office.reset();
    }

    // ---- add funds: rules ------------------------------------------------------------------

    void targetBankRule_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::addColumn<QStringList>("banks");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<std::optional<QString>>("chosen");
        const QStringList all{"Bank of Ceylon", "QUORVANTIS", "Sampath Bank"};
        // Under Cash the items are only the office's cash account, taken from the bank list,
        // whatever was selected before.
        QTest::newRow("cash offers only the office's account") << "Cash" << opt("QUORVANTIS") << all
                                                               << QStringList{"QUORVANTIS"} << opt("QUORVANTIS");
        QTest::newRow("cash without that account has no target")
            << "Cash" << opt("QUORVANTIS") << QStringList{"Bank of Ceylon"} << QStringList{} << opt(nullptr);
        // With an empty list there is nothing to offer, and the rule gives no selection rather
        // than an empty name.
        QTest::newRow("cash with no banks at all") << "Cash" << opt(nullptr) << QStringList{} << QStringList{}
                                                   << opt(nullptr);
        // Transfer methods list every account except the cash one, in list order. With nothing
        // chosen, the first of them is preselected.
        QTest::newRow("a transfer preselects the first other account")
            << "Bank Transfer" << opt(nullptr) << all << QStringList{"Bank of Ceylon", "Sampath Bank"}
            << opt("Bank of Ceylon");
        QTest::newRow("a transfer drops the cash account") << "CDM" << opt("QUORVANTIS") << all
                                                           << QStringList{"Bank of Ceylon", "Sampath Bank"}
                                                           << opt("Bank of Ceylon");
        QTest::newRow("a valid choice stays") << "Online Transfer" << opt("Sampath Bank") << all
                                              << QStringList{"Bank of Ceylon", "Sampath Bank"} << opt("Sampath Bank");
        // A selection that is not among the items falls back to the first item, the same as no
        // selection.
        QTest::newRow("a bank no longer listed") << "CDM" << opt("Commercial Bank") << all
                                                 << QStringList{"Bank of Ceylon", "Sampath Bank"}
                                                 << opt("Bank of Ceylon");
        // The cash account is matched with exact letter case: a name differing only in case counts
        // as a separate bank, left out under Cash and offered for transfers.
        QTest::newRow("another letter case is another account")
            << "Cash" << opt(nullptr) << QStringList{"quorvantis", "QUORVANTIS"} << QStringList{"QUORVANTIS"}
            << opt("QUORVANTIS");
        QTest::newRow("another letter case takes transfers")
            << "Bank Transfer" << opt(nullptr) << QStringList{"QUORVANTIS", "Quorvantis"} << QStringList{"Quorvantis"}
            << opt("Quorvantis");
        // When the cash account is the only one, a transfer has no items and no selection.
        QTest::newRow("only the cash account, for a transfer")
            << "Bank Transfer" << opt("QUORVANTIS") << QStringList{"QUORVANTIS"} << QStringList{} << opt(nullptr);
    }
    void targetBankRule()
    {
        QFETCH(QString, method);
        QFETCH(std::optional<QString>, selected);
        QFETCH(QStringList, banks);
        QFETCH(QStringList, items);
        QFETCH(std::optional<QString>, chosen);
        // targetBank is static and touches no page state, so the rule is checked here without an
        // office round trip.
        const auto choice = DepositScreenState::targetBank(method, selected, banks);
        QCOMPARE(choice.items, items);
        QCOMPARE(choice.selected, chosen);
    }

    // The page follows the rule as the method changes, over the office's own bank list; the
    // picked receipt stays through every change.
    void methodChangesFollowTheRule()
    {
        auto page = openDeposit();
        QVERIFY(page);
        // A new page starts on Cash, so its only item and its selection are the cash account, and
        // the receipt box is hidden.
        QCOMPARE(page->selectedMethod(), QString("Cash"));
        QCOMPARE(page->bankItems(), QStringList{"QUORVANTIS"});
        QCOMPARE(page->selectedBank(), opt("QUORVANTIS"));
        QVERIFY(!page->showsReceiptBox());

        // The picker answers from this queue in order, so the answer must be queued before
        // runPickImage asks for it.
        office->picker.answers << ImageResult::picked(office->receiptFile("slip.jpg"));
        page->selectMethod("Bank Transfer");
        QVERIFY(page->showsReceiptBox());
        QCOMPARE(page->bankItems().first(), QString("Bank of Ceylon"));
        QVERIFY(!page->bankItems().contains("QUORVANTIS"));
        QCOMPARE(page->selectedBank(), opt("Bank of Ceylon"));
        QCoro::waitFor(page->runPickImage());
        // Any item of the current list is accepted. The list here is the office's own, which has
        // more accounts than the rule rows.
        page->selectBank("HNB");
        QCOMPARE(page->selectedBank(), opt("HNB"));
        // The cash account is not among a transfer's items, so this choice is refused and the
        // earlier one stays.
        page->selectBank("QUORVANTIS"); // not an item for a transfer
        QCOMPARE(page->selectedBank(), opt("HNB"));
        // Moving between transfer methods keeps a choice that is still an item.
        page->selectMethod("CDM");
        QCOMPARE(page->selectedBank(), opt("HNB"));

        // Cash forces the cash account again. The receipt picked earlier is only hidden, not
        // cleared, and the single item puts the index at 0.
        page->selectMethod("Cash");
        QCOMPARE(page->selectedBank(), opt("QUORVANTIS"));
        QVERIFY(!page->showsReceiptBox());
        QVERIFY(page->receiptPath());
        QCOMPARE(page->selectedBankIndex(), 0);
    }

    // Every refused amount says why and opens nothing; an accepted one opens the confirm
    // dialog with the amount, and CANCEL sends nothing and leaves the form as it was.
    void amountRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("shown");
        // The text is trimmed before parsing, and the dialog shows two decimals with a thousands
        // separator, as "1234.5" to "1,234.50" shows.
        QTest::newRow("blanks around a number") << "  250 " << "" << "250.00";
        QTest::newRow("decimals") << "1234.5" << "" << "1,234.50";
        // The exponent form parses as a number, and 1e3 is shown as 1,000.00.
        QTest::newRow("an exponent") << "1e3" << "" << "1,000.00";
        // An empty or blank field gets its own message, before any parse is tried.
        QTest::newRow("empty") << "" << "Please enter an amount" << "";
        QTest::newRow("blank") << "   " << "Please enter an amount" << "";
        QTest::newRow("zero") << "0" << "Please enter a valid amount" << "";
        QTest::newRow("negative") << "-5" << "Please enter a valid amount" << "";
        QTest::newRow("a word") << "abc" << "Please enter a valid amount" << "";
        // A comma is not read as a separator, so "1,000" fails to parse and is refused like a
        // word.
        QTest::newRow("a thousands separator") << "1,000" << "Please enter a valid amount" << "";
        QTest::newRow("NaN") << "NaN" << "Please enter a valid amount" << "";
        QTest::newRow("Infinity") << "Infinity" << "Please enter a valid amount" << "";
        // 1e400 is beyond the double range, and the non-finite result is refused like NaN and
        // Infinity.
        QTest::newRow("out of range") << "1e400" << "Please enter a valid amount" << "";
    }
    void amountRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, toast);
        QFETCH(QString, shown);
        auto page = openDeposit();
        QVERIFY(page);
        page->amountController()->setText(typed);
        // The coroutine is started but not awaited. For an accepted amount it stops at the confirm
        // dialog. For a refused one it finishes with a toast and opens no dialog.
        auto submitting = page->runSubmit();
        QVariantMap properties;
        if (toast.isEmpty()) {
            // Answering false is CANCEL. The properties are the values the dialog was opened with.
            QVERIFY(answerDialog("FundRequestConfirmDialog", false, &properties));
            QCOMPARE(properties.value("amountText").toString(), shown);
            // Method and bank come from the page's defaults on a fresh page: Cash and the cash
            // account.
            QCOMPARE(properties.value("method").toString(), QString("Cash"));
            QCOMPARE(properties.value("bank").toString(), QString("QUORVANTIS"));
            QCoro::waitFor(std::move(submitting));
            QVERIFY(office->toasts.isEmpty());
        } else {
            QCoro::waitFor(std::move(submitting));
            QCOMPARE(Root::dialogs().count(), 0);
            QCOMPARE(office->toasts, QStringList{toast});
        }
        // In both branches nothing reaches the office, the typed text stays exactly as it was, and
        // the busy flag is down again.
        QVERIFY(office->requestsTo("fund_request").isEmpty());
        QCOMPARE(page->amountController()->text(), typed);
        QVERIFY(!page->submitBusy());
    }

    // ---- add funds: what the back office receives --------------------------------------------

    void submitSendsWhatWasConfirmed_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("withReceipt");
        QTest::addColumn<QString>("faults");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("bankPart");
        QTest::newRow("cash, as JSON") << "Cash" << false << ""
                                       << QByteArray(R"({"amount":500.0,"method":"Cash","bank_name":"QUORVANTIS"})")
                                       << QByteArray();
        // The "bank_list empty" rule makes the office answer with no accounts, so the page has no
        // bank and sends bank_name as null.
        QTest::newRow("no bank at all, as JSON")
            << "Bank Transfer" << false << "bank_list empty"
            << QByteArray(R"({"amount":500.0,"method":"Bank Transfer","bank_name":null})") << QByteArray();
        // A receipt turns the request into a multipart upload, with the same fields as text parts
        // and the image last.
        QTest::newRow("a transfer with its slip, as an upload") << "Bank Transfer" << true << "" << QByteArray()
                                                                << QByteArray("Bank of Ceylon");
        // A slip picked under CDM survives the switch to Cash, so even a cash request is uploaded
        // with it.
        QTest::newRow("a slip picked, then cash") << "Cash" << true << "" << QByteArray() << QByteArray("QUORVANTIS");
        // With no bank at all the multipart still carries a bank_name part, and its data is empty.
        QTest::newRow("no bank, with a slip") << "CDM" << true << "bank_list empty" << QByteArray() << QByteArray();
    }
    void submitSendsWhatWasConfirmed()
    {
        QFETCH(QString, method);
        QFETCH(bool, withReceipt);
        QFETCH(QString, faults);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, bankPart);
        if (!faults.isEmpty())
            office->setFaults(faults);
        auto page = office->make<DepositScreenState>();
        page->start();
        page->firstFrameShown();
        // The bank list must be answered under the fault before the fault is cleared. The short
        // wait lets the page take over that reply in its continuation.
        QTRY_VERIFY(!office->requestsTo("bank_list").isEmpty() && !office->appData->isLoading());
        QTest::qWait(20);
        office->clearFaults();

        const QString receipt = office->receiptFile("deposit slip.jpg");
        if (withReceipt) {
            // The slip is picked under a transfer method, since the receipt box is hidden under
            // Cash.
            page->selectMethod("CDM");
            office->picker.answers << ImageResult::picked(receipt);
            QCoro::waitFor(page->runPickImage());
            // The picker records each pick as a source and quality pair: one gallery pick at
            // quality 70.
            QCOMPARE(office->picker.picks, (QList<QPair<ImageSource, int>>{{ImageSource::Gallery, 70}}));
        }
        page->selectMethod(method);
        page->amountController()->setText("500");
        auto submitting = page->runSubmit();
        QVERIFY(answerDialog("FundRequestConfirmDialog", true));
        QCoro::waitFor(std::move(submitting));

        const QList<ServerRequest> sent = office->requestsTo("fund_request");
        // One confirmed submission sends exactly one request.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("POST"));
        if (!withReceipt) {
            QCOMPARE(sent.first().mediaType(), QByteArray("application/json"));
            // The amount goes as the number 500.0, not as the typed text, and the keys follow a
            // fixed order.
            QCOMPARE(sent.first().body, json);
        } else {
            const auto parts = parseMultipart(sent.first());
            QVERIFY(parts);
            // Four parts in a fixed order: amount, method, bank_name, then the image.
            QCOMPARE(parts->size(), 4);
            QCOMPARE(parts->at(0).name, QByteArray("amount"));
            QCOMPARE(parts->at(0).data, QByteArray("500.0"));
            QCOMPARE(parts->at(1).name, QByteArray("method"));
            QCOMPARE(parts->at(1).data, method.toUtf8());
            QCOMPARE(parts->at(2).name, QByteArray("bank_name"));
            QCOMPARE(parts->at(2).data, bankPart);
            QCOMPARE(parts->at(3).name, QByteArray("image"));
            QCOMPARE(parts->at(3).contentType, QByteArray("image/jpeg"));
            QFile file(receipt);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The image part is the picked file unchanged, byte for byte.
            QCOMPARE(parts->at(3).data, file.readAll());
        }

        // Accepted: the form empties its amount and receipt, keeps method and bank, and the
        // new request heads the cards once the history comes back.
        QCOMPARE(office->toasts, QStringList{"Fund request submitted successfully!"});
        QCOMPARE(page->amountController()->text(), QString());
        QVERIFY(!page->receiptPath());
        QCOMPARE(page->selectedMethod(), method);
        // QTRY is needed because the cards come from a history refetch that lands after submit
        // returns. The newest request heads the list.
        QTRY_VERIFY(page->recentModel()->count() > 0
                    && page->recentModel()->get(0).value("amount").toString() == "Rs. 500.00");
        QCOMPARE(page->recentModel()->get(0).value("deletable").toBool(), true);
        // The card has a thumbnail exactly when a receipt was uploaded.
        QCOMPARE(page->recentModel()->get(0).value("thumbnail").toString().isEmpty(), !withReceipt);
        QVERIFY(!page->submitBusy());
    }

    // A refusal reaches the agent as the back office wrote it, or as the page's own text when
    // it says nothing; the form keeps its values and the request its place.
    void refusalsSayWhy_data()
    {
        QTest::addColumn<QString>("action");
        // The tag picks how the office refuses. It decides both the amount typed and the fault or
        // reply set before the action.
        QTest::addColumn<QString>("refusal"); // "office": its own rule, "fault": its failure, "bare": no message
        QTest::addColumn<QString>("toast");
        QTest::newRow("submit under the minimum") << "submit" << "office" << "The minimum fund request is Rs. 100.00";
        QTest::newRow("submit failing") << "submit" << "fault" << "Sample failure";
        QTest::newRow("submit refused without a message") << "submit" << "bare" << "Submission failed";
        QTest::newRow("delete failing") << "delete" << "fault" << "Sample failure";
        QTest::newRow("delete refused without a message") << "delete" << "bare" << "Delete failed";
    }
    void refusalsSayWhy()
    {
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        QFETCH(QString, toast);
        auto page = openDeposit();
        QVERIFY(page);
        // "50" is under the office's minimum and gets its own refusal. "750" passes that rule, so
        // only the fault or the bare reply refuses it.
        const QString amount = refusal == "office" ? "50" : "750";
        page->amountController()->setText(amount);
        if (refusal == "fault")
            office->setFaults("fund_request fail");
        else if (refusal == "bare")
            office->bo->server().enqueue(ServerReply::json(Json{{"success", false}}));
        // Taken before the action, so the final check shows the pending request still in the held
        // history after a failed delete or submit.
        const qint64 pending = pendingId(*office->appData);
        if (action == "submit") {
            auto submitting = page->runSubmit();
            QVERIFY(answerDialog("FundRequestConfirmDialog", true));
            QCoro::waitFor(std::move(submitting));
            QCOMPARE(office->requestsTo("fund_request").size(), 1);
        } else {
            auto deleting = page->runDelete(pending);
            QVERIFY(answerDialog("FundDeleteDialog", true));
            QCoro::waitFor(std::move(deleting));
            QCOMPARE(office->requestsTo("fund_request", "delete").size(), 1);
        }
        QCOMPARE(office->toasts, QStringList{toast});
        // Unlike a success, a refusal keeps the typed amount.
        QCOMPARE(page->amountController()->text(), amount);
        QCOMPARE(pendingId(*office->appData), pending);
        QVERIFY(!page->submitBusy());
    }

    // A delete that ends while a slow upload is still on its way leaves SUBMIT REQUEST
    // disabled: a second tap cannot send the same request twice.
    void deleteDuringASubmitKeepsSubmitBusy()
    {
        auto page = openDeposit();
        QVERIFY(page);
        const qint64 pending = pendingId(*office->appData);
        QVERIFY(pending > 0);
        // The slow rule holds the upload at the office, so the delete runs while the submission is
        // still out.
        office->setFaults("fund_request slow");
        page->amountController()->setText("750");
        auto submitting = page->runSubmit();
        QVERIFY(answerDialog("FundRequestConfirmDialog", true));
        // The request must reach the office before the fault is cleared, or it would go out
        // unhindered.
        QTRY_COMPARE(office->requestsTo("fund_request").size(), 1);
        QVERIFY(page->submitBusy());
        // The delete uses the same endpoint, so it would be slowed as well if the rule stayed.
        office->clearFaults();

        auto deleting = page->runDelete(pending);
        QVERIFY(answerDialog("FundDeleteDialog", true));
        QCoro::waitFor(std::move(deleting));
        QCOMPARE(office->toasts, QStringList{"Deleted successfully"});
        // The delete has ended, but the page's busy state also counts the open submission, so
        // submitBusy stays true.
        QCOMPARE(page->deletesInFlight(), 0);
        QVERIFY(page->isSubmitting());
        QVERIFY(page->submitBusy());

        // Another tap now is ignored: no dialog, no second request.
        QCoro::waitFor(page->runSubmit());
        QCOMPARE(Root::dialogs().count(), 0);
        // Counting without an action leaves out the delete, so 1 means the second tap sent
        // nothing.
        QCOMPARE(office->requestsTo("fund_request").size(), 1);

        QCoro::waitFor(std::move(submitting));
        QVERIFY(!page->submitBusy());
        QCOMPARE(office->toasts.last(), QString("Fund request submitted successfully!"));
        QCOMPARE(office->requestsTo("fund_request").size(), 1);
    }

    // The page closes while its request is on its way (the shell closed, "/deposit" popped):
    // however it ends, a toast says so and nothing of the gone page is touched; the holder
    // still asks for the history at once when the outcome is unknown.
    void outcomeOutlivesThePage_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("toast");
        // "slow 1500" holds the reply for 1500 ms, long enough to close the page first. "drop"
        // closes the connection without any reply.
        QTest::newRow("accepted") << "fund_request slow 1500" << "750" << "Fund request submitted successfully!";
        QTest::newRow("refused") << "fund_request slow 1500" << "50" << "The minimum fund request is Rs. 100.00";
        QTest::newRow("reply lost") << "fund_request drop 1500" << "750"
                                    << "Network error: Connection closed by the server. The server may have "
                                       "received this request: check the history before trying again.";
    }
    void outcomeOutlivesThePage()
    {
        QFETCH(QString, fault);
        QFETCH(QString, amount);
        QFETCH(QString, toast);
        auto page = openDeposit();
        QVERIFY(page);
        const qsizetype requestsBefore = office->appData->fundHistory().size();
        page->amountController()->setText(amount);
        office->setFaults(fault);
        auto submitting = page->runSubmit();
        QVERIFY(answerDialog("FundRequestConfirmDialog", true));
        QTRY_COMPARE(office->requestsTo("fund_request").size(), 1);
        // Counts only history requests whose JSON type is "fund", so other history loads do not
        // affect the comparison.
        const auto fundHistories = [&] {
            qsizetype n = 0;
            for (const ServerRequest &r : office->requestsTo("history"))
                n += stringAt(r.json(), "type") == "fund";
            return n;
        };
        const qsizetype historiesBefore = fundHistories();
        // The page is destroyed while the reply is still held, and no toast has been shown yet.
        page.reset();
        QVERIFY(office->toasts.isEmpty());

        // The held reply can take the whole 1500 ms, so the wait uses the longer patience instead
        // of the default.
        QTRY_VERIFY_WITH_TIMEOUT(!office->toasts.isEmpty(), Waits::patienceMs);
        QCoro::waitFor(std::move(submitting));
        QCOMPARE(office->toasts, QStringList{toast});
        // No dialog opens for the gone page.
        QCOMPARE(Root::dialogs().count(), 0);
        office->clearFaults();
        // Only a lost reply leaves the outcome unknown, and then the holder fetches the history
        // itself. That fetch shows the request the office did store.
        if (QTest::currentDataTag() == QByteArray("reply lost")) {
            QTRY_VERIFY(fundHistories() > historiesBefore);
            QTRY_COMPARE(office->appData->fundHistory().size(), requestsBefore + 1);
        } else {
            // Nothing more was asked for: the page that would have refreshed the list is gone.
            QTest::qWait(100);
            QCOMPARE(fundHistories(), historiesBefore);
        }
        // However it ended, the request was sent only once.
        QCOMPARE(office->requestsTo("fund_request").size(), 1);
    }

    // A pending request goes after its question; "No" keeps it; the office refuses others.
    void deleteAPendingRequest()
    {
        auto page = openDeposit();
        QVERIFY(page);
        const qint64 pending = pendingId(*office->appData);
        auto keep = page->runDelete(pending);
        // No closes the question without sending anything and without a toast.
        QVERIFY(answerDialog("FundDeleteDialog", false));
        QCoro::waitFor(std::move(keep));
        QVERIFY(office->requestsTo("fund_request", "delete").isEmpty());
        QVERIFY(office->toasts.isEmpty());

        auto drop = page->runDelete(pending);
        QVERIFY(answerDialog("FundDeleteDialog", true));
        // While the delete is out, the page's busy state is raised, so SUBMIT REQUEST cannot start
        // alongside it.
        QVERIFY(page->submitBusy());
        QCoro::waitFor(std::move(drop));
        const auto sent = office->requestsTo("fund_request", "delete");
        QCOMPARE(sent.size(), 1);
        // The body carries only the id, for example {"id":57}.
        QCOMPARE(sent.first().body, QStringLiteral(R"({"id":%1})").arg(pending).toUtf8());
        QCOMPARE(office->toasts, QStringList{"Deleted successfully"});
        // The deleted request's card is gone from the model once the delete returns.
        for (const QVariant &row : page->recentModel()->rows())
            QVERIFY(row.toMap().value("id").toLongLong() != pending);
        QVERIFY(!page->submitBusy());

        // Approved ones stay; the office says so.
        qint64 approved = 0;
        // The loop keeps overwriting the id, so it ends with the last approved request in history
        // order. If none is approved it stays 0.
        for (const FundRequestModel &f : office->appData->fundHistory())
            if (f.status == "approved")
                approved = f.id;
        auto refused = page->runDelete(approved);
        QVERIFY(answerDialog("FundDeleteDialog", true));
        QCoro::waitFor(std::move(refused));
        // The office's refusal text is passed through as the latest toast.
        QCOMPARE(office->toasts.last(), QString("Only pending requests can be deleted"));
    }

    // The card's texts: the server's wall-clock time whatever the zone, the reference, the
    // balance line, delete only for the exact word "pending", the thumbnail when linked.
    void cardTexts_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QVariantMap>("expected");
        const QString thumbnail = QStringLiteral("http://127.0.0.1:1/r.png");
        // A "Z" time shows its own wall-clock 14:30 as 02:30 PM, not converted to the New York
        // zone set by the test.
        QTest::newRow("approved, with balance and reference")
            << R"({"id":12,"amount":"1500","method":"Bank Transfer","bank_name":"Bank of Ceylon","status":"approved","reference_msg":"BOC ref 55120","balance_before":"25000","balance_after":"26500.5","created_at":"2025-01-10T14:30:00.000Z"})"
            << QVariantMap{{"amount", "Rs. 1,500.00"}, {"methodLine", "Bank Transfer - Bank of Ceylon"},
                           {"time", "2025-01-10 02:30 PM"}, {"hasBalance", true},
                           {"balanceLine", "Bal: Rs. 25,000.00 -> Rs. 26,500.50"}, {"reference", "REF: BOC ref 55120"},
                           {"deletable", false}, {"thumbnail", ""}};
        // With no bank the line keeps its separator, as "Cash - ". An empty reference falls back
        // to the id, as "REF: #57". A space-separated time is read too.
        QTest::newRow("pending without reference or bank")
            << R"({"id":57,"amount":250,"method":"Cash","status":"pending","created_at":"2025-01-10 09:05:00"})"
            << QVariantMap{{"methodLine", "Cash - "}, {"time", "2025-01-10 09:05 AM"}, {"hasBalance", false},
                           {"reference", "REF: #57"}, {"deletable", true}};
        // The +05:30 offset is ignored and 23:59 is shown as 11:59 PM. The status must match
        // "pending" exactly, so "Pending" cannot be deleted.
        QTest::newRow("Pending in capitals is not deletable")
            << R"({"id":58,"amount":250,"status":"Pending","reference_msg":"","created_at":"2025-01-10T23:59:59+05:30"})"
            << QVariantMap{{"methodLine", " - "}, {"time", "2025-01-10 11:59 PM"}, {"reference", "REF: #58"},
                           {"deletable", false}};
        // 99.999 rounds to 100.00. The bal_before key is read as the opening figure, and a missing
        // closing figure shows as 0.00.
        QTest::newRow("a balance without its closing figure")
            << QString(R"({"id":59,"amount":99.999,"status":"rejected","bal_before":"10","receipt_image_url":"%1","created_at":"2025-01-10T00:15:00"})")
                   .arg(thumbnail)
            << QVariantMap{{"amount", "Rs. 100.00"}, {"time", "2025-01-10 12:15 AM"},
                           {"balanceLine", "Bal: Rs. 10.00 -> Rs. 0.00"}, {"thumbnail", thumbnail}};
        // An unreadable time is shown as its text, with the "T" turned into a space and the
        // fraction cut off. A missing amount shows as Rs. 0.00.
        QTest::newRow("a time that does not read")
            << R"({"id":60,"status":"pending","created_at":"2025-13-45T10:00:00.5"})"
            << QVariantMap{{"time", "2025-13-45 10:00:00"}, {"amount", "Rs. 0.00"}};
    }
    void cardTexts()
    {
        QFETCH(QString, record);
        QFETCH(QVariantMap, expected);
        // Running far from UTC shows that card times do not depend on the machine's zone.
        ZoneForTest zone("America/New_York");
        const auto request = FundRequestModel::fromJson(json(record));
        QVERIFY(request);
        // cardOf is static, so a card is built from one parsed record without a page.
        const QVariantMap card = DepositScreenState::cardOf(*request);
        // Only the keys a row names are compared, so each row checks just what it is about.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(card.value(it.key()), it.value());
    }

    // After the first frame: the history and the banks, once; six cards of the seven
    // requests; the receipt picture of the sample request.
    void firstLoadsShowSixCards()
    {
        auto page = openDeposit();
        QVERIFY(page);
        // Exactly one of each, which shows the page and the holder do not ask twice for the first
        // load.
        QCOMPARE(office->requestsTo("bank_list").size(), 1);
        QCOMPARE(office->requestsTo("history").size(), 1);
        const QList<FundRequestModel> &history = office->appData->fundHistory();
        QVERIFY(history.size() >= 7);
        // The cards are the first recentCount requests of the held history, in the same order.
        QCOMPARE(page->recentModel()->count(), DepositScreenState::recentCount);
        for (int i = 0; i < DepositScreenState::recentCount; ++i)
            QCOMPARE(page->recentModel()->get(i).value("id").toLongLong(), history.at(i).id);
        // The sample request's receipt is shown through an absolute URL on this office's base URL.
        QVERIFY(page->recentModel()->get(0).value("thumbnail").toString().startsWith(office->bo->baseUrl()));
        QVERIFY(page->hasRecentRequests());
    }

    // The 4 s refresh acts only while page 9 shows, silently, and stops with the page.
    void refreshOnlyOnPageNine()
    {
        // The interval is cut to 40 ms so several ticks fit in the short waits below.
        office->context->setRefreshIntervals({.deposit = std::chrono::milliseconds(40)});
        auto page = openDeposit();
        QVERIFY(page);
        QVERIFY(page->isRefreshTimerActive());
        // Tab 3 is not page 9, so the ticks send nothing from here on.
        office->appData->setTabIndex(3);
        // Ticks sent before the tab change may still arrive, so the test waits them out before
        // clearing.
        QVERIFY(office->waitForQuiet()); // ticks already sent
        office->bo->server().clearRequests();
        QTest::qWait(250);
        QCOMPARE(office->requestsTo("history").size(), 0);

        bool loadingSeen = false;
        // Any change seen while loading is true would show a loud refresh, and a silent tick must
        // never raise the flag.
        connect(office->appData.get(), &AppDataProvider::changed, this,
                [&] { loadingSeen |= office->appData->isLoading(); });
        office->appData->setTabIndex(9);
        // At least two requests means the timer is ticking, not just one reload on the tab change.
        QTRY_VERIFY(office->requestsTo("history").size() >= 2);
        QVERIFY(!loadingSeen);
        const Json body = json(QString::fromUtf8(office->requestsTo("history").first().body));
        QCOMPARE(body.value("type", std::string()), std::string("fund"));

        // Closing the page must stop its timer: after the in-flight ticks settle, the count stays
        // still.
        page.reset();
        QVERIFY(office->waitForQuiet());
        const auto sent = office->requestsTo("history").size();
        QTest::qWait(200);
        QCOMPARE(office->requestsTo("history").size(), sent);
    }

    // The picker's answers: a file is the receipt, a cancel changes nothing, an error says so.
    void receiptPicker()
    {
        auto page = openDeposit();
        QVERIFY(page);
        page->selectMethod("Online Transfer");
        const QString first = office->receiptFile("first.jpg");
        // Three answers are queued, and each later pick takes the next one in order.
        office->picker.answers << ImageResult::picked(first) << ImageResult::cancelled()
                               << ImageResult::failed("The picture could not be read");
        QCoro::waitFor(page->runPickImage());
        QCOMPARE(page->receiptPath(), std::optional<QString>(first));
        // The preview is the picked file as a local-file URL.
        QCOMPARE(page->receiptImage(), QUrl::fromLocalFile(first));
        QCoro::waitFor(page->runPickImage());
        // A cancel keeps the earlier receipt and shows no toast.
        QCOMPARE(page->receiptPath(), std::optional<QString>(first));
        QCoro::waitFor(page->runPickImage());
        QCOMPARE(page->receiptPath(), std::optional<QString>(first));
        // A failure keeps the earlier receipt too and shows the picker's message as the only
        // toast.
        QCOMPARE(office->toasts, QStringList{"The picture could not be read"});
        page->clearReceipt();
        QVERIFY(!page->receiptPath());
        QVERIFY(page->receiptImage().isEmpty());
    }

    // ---- auto-fund code --------------------------------------------------------------------

    void shownCodeRule_data()
    {
        QTest::addColumn<std::optional<QString>>("held");
        QTest::addColumn<std::optional<QString>>("own");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("shown");
        // A code held by the holder wins over the agent's own.
        QTest::newRow("the holder's code") << opt("TVX12345") << opt("TVX99999") << true << "TVX12345";
        QTest::newRow("none held: the agent's own") << opt(nullptr) << opt("TVX99999") << true << "TVX99999";
        // The "---" placeholder still counts as held, so it blocks the fallback, and codeExists
        // rejects it.
        QTest::newRow("a placeholder wins over the agent's own") << opt("---") << opt("TVX99999") << true << "";
        QTest::newRow("an empty code") << opt("") << opt("TVX99999") << true << "";
        QTest::newRow("the agent has none") << opt(nullptr) << opt(nullptr) << true << "";
        // The agent's own "---" is not a code either.
        QTest::newRow("the agent's placeholder") << opt(nullptr) << opt("---") << true << "";
        QTest::newRow("nobody signed in") << opt(nullptr) << opt(nullptr) << false << "";
    }
    void shownCodeRule()
    {
        QFETCH(std::optional<QString>, held);
        QFETCH(std::optional<QString>, own);
        QFETCH(bool, signedIn);
        QFETCH(QString, shown);
        std::optional<UserModel> user;
        if (signedIn) {
            user = UserModel();
            user->autofundCode = own;
        }
        // shownCode is static. codeExists is false for nullopt, an empty code and the placeholder,
        // as the rows show.
        const auto code = AutoFundScreenState::shownCode(held, user);
        QCOMPARE(AutoFundScreenState::codeExists(code), !shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(*code, shown);
    }

    // The sample agent has no code: the create card; a failed create leaves it and says
    // nothing; the next one brings a code, which COPY CODE puts on the clipboard.
    void createThenCopyTheCode()
    {
        // The fault is set before start, so the first-frame generate fails.
        office->setFaults("generate_autofund fail");
        auto page = office->make<AutoFundScreenState>();
        QSignalSpy changes(page.get(), &AutoFundScreenState::codeChanged);
        page->start();
        page->firstFrameShown();
        // The first frame sends one generate call, because the sample agent has no code.
        QTRY_COMPARE(office->requestsTo("generate_autofund").size(), 1);
        // A short wait lets the failed reply settle before checking that the card still has no
        // code.
        QTest::qWait(50);
        QVERIFY(!page->hasCode());
        QCOMPARE(page->code(), QString());

        auto failing = page->runGenerate();
        QVERIFY(page->isGenerating());
        // A press while a generate is out returns at once. Only the first-frame call and this
        // failing one reach the office, which makes two.
        QCoro::waitFor(page->runGenerate()); // a second press while the first is out
        QCoro::waitFor(std::move(failing));
        QVERIFY(!page->isGenerating());
        QCOMPARE(office->requestsTo("generate_autofund").size(), 2);
        QVERIFY(!page->hasCode());
        // A failed create leaves the create card and shows no toast.
        QVERIFY(office->toasts.isEmpty());

        office->clearFaults();
        QCoro::waitFor(page->runGenerate());
        QVERIFY(page->hasCode());
        // The code is whatever the office generated, so only its prefix is checked.
        QVERIFY(page->code().startsWith("TVX"));
        QVERIFY(changes.count() > 0);
        page->copyCode();
        QCOMPARE(QGuiApplication::clipboard()->text(), page->code());
        QCOMPARE(office->toasts, QStringList{"Code copied to clipboard!"});
    }

    // ---- bank accounts ---------------------------------------------------------------------

    void accountRules_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("autofund");
        QTest::newRow("a plain account") << "Bank of Ceylon" << "0074512396" << true << false;
        // An account without a number is not listed.
        QTest::newRow("no number") << "Bank of Ceylon" << "" << false << false;
        // "N/A" counts as no number, so the account is not listed, yet its bank name still takes
        // autofund. The two rules are independent.
        QTest::newRow("N/A") << "HNB" << "N/A" << false << true;
        QTest::newRow("n/a in lower case") << "Commercial Bank" << "n/a" << false << false;
        QTest::newRow("Sampath Bank PLC") << "Sampath Bank PLC" << "002910045871" << true << true;
        // Bank names match without regard to letter case and allow extra words, so a lower-case
        // name with a branch suffix still takes autofund.
        QTest::newRow("hnb in lower case") << "hnb colpetty" << "250010034567" << true << true;
    }
    void accountRules()
    {
        QFETCH(QString, bank);
        QFETCH(QString, number);
        QFETCH(bool, listed);
        QFETCH(bool, autofund);
        // Only the bank and the number vary between rows, and the other fields stay fixed.
        const BankModel account{bank, "Tovix (Pvt) Ltd", number, "Colombo"};
        QCOMPARE(BankDetailsScreenState::isListed(account), listed);
        QCOMPARE(BankDetailsScreenState::takesAutofund(account), autofund);
        // The card's autofund flag is the same rule, so the screen and the rule cannot disagree.
        QCOMPARE(BankDetailsScreenState::cardOf(account).value("autofund").toBool(), autofund);
    }

    // The office's accounts without the one that has no number; the HNB and Sampath ones
    // marked; a copy puts the number on the clipboard.
    void accountsListedAndCopied()
    {
        auto page = office->make<BankDetailsScreenState>();
        page->start();
        page->firstFrameShown();
        // Right after the first frame the list has not come back yet, so the page shows loading.
        QCOMPARE(page->mode(), QString("loading"));
        QTRY_COMPARE(page->mode(), QString("list"));
        QCOMPARE(office->requestsTo("bank_list").size(), 1);
        const QVariantList rows = page->accountModel()->rows();
        // Exactly one of the office's accounts has no usable number, and that one is left out.
        QCOMPARE(rows.size(), office->appData->bankAccounts().size() - 1);
        QStringList marked;
        for (const QVariant &row : rows) {
            QVERIFY(row.toMap().value("accountNo").toString() != "N/A");
            if (row.toMap().value("autofund").toBool())
                marked << row.toMap().value("bank").toString();
        }
        // The marked banks come out in the office's list order.
        QCOMPARE(marked, (QStringList{"Sampath Bank", "HNB"}));
        // The second row's number is copied and shown back through the clipboard.
        page->copyAccountNumber(rows.at(1).toMap().value("accountNo").toString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("0074512396"));
        QCOMPARE(office->toasts, QStringList{"Account number copied!"});
    }

    // A failed list is no list: the empty text once the loading flag is down.
    void noAccounts()
    {
        office->setFaults("bank_list fail");
        auto page = office->make<BankDetailsScreenState>();
        page->start();
        page->firstFrameShown();
        // The check waits until the failed list has been asked for and the holder's loading flag
        // is down. Before that the page would still show loading.
        QTRY_VERIFY(!office->requestsTo("bank_list").isEmpty() && !office->appData->isLoading());
        QCOMPARE(page->mode(), QString("empty"));
        // A failed load leaves the model empty, just as an empty list would.
        QCOMPARE(page->accountModel()->count(), 0);
    }
};

// With QtGui included, QTEST_MAIN creates a QGuiApplication, which the clipboard checks need.
QTEST_MAIN(TestFundsScreen)
#include "tst_funds_screen.moc"
