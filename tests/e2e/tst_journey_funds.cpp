// The funds step of the agent's road on the real executable against the local back office:
// the auto-fund code made and copied, a bank account copied, and a fund request asked for
// with its receipt picture, confirmed, listed, and a pending one deleted.
#include <QtTest>
#include <QImage>

#include "e2e_harness.h"

using namespace E2e;

class FundsJourneyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void autoFundCodeIsCreatedThenCopied();
    void bankAccountNumberIsCopied();
    void fundRequestWithItsReceipt();
    void pendingRequestIsDeleted();

private:
    void picture(const QString &name);
    // Waits for a shown item and taps it, scrolled into view first as a finger would.
    bool tapScrolled(const QString &name)
    {
        return waitUntil([&] { return m_app->shown(name) && m_app->enabled(name); }) && m_app->click(name);
    }
    QString clipboard() { return QString::fromStdString(m_app->call({{"cmd", "clipboard"}}).value("text", std::string())); }
    // Fund requests (not deletions) the office accepted.
    int requestsAccepted(const QByteArray &endpoint) const
    {
        int n = 0;
        for (const QByteArray &line : m_run.office->requestsTo(endpoint))
            if (line.endsWith("-> 200") && !line.contains("action=delete"))
                ++n;
        return n;
    }

    Run m_run;
    std::unique_ptr<App> m_app;
};

void FundsJourneyTest::initTestCase()
{
    const QString failure = m_run.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // No code can be made yet: the auto-fund page starts on its create card.
    m_run.office->setFaults({"generate_autofund fail"});
    m_app = m_run.newApp();
    QVERIFY2(m_app->start(), m_app->output().constData());
    QVERIFY2(m_run.signIn(*m_app), qPrintable(m_app->toasts().join(" | ")));
    E2E_TRY_VERIFY(m_app->shown("bottomBar"));
}

void FundsJourneyTest::cleanupTestCase()
{
    Run::endApp(m_app);
}

void FundsJourneyTest::picture(const QString &name)
{
    const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(m_app->grab(QDir(dir).absoluteFilePath("e2e-" + name + ".png")));
}

void FundsJourneyTest::autoFundCodeIsCreatedThenCopied()
{
    QVERIFY(m_app->tap("bottomBarItem1"));
    E2E_TRY_VERIFY(m_app->shown("shellPage1"));
    E2E_TRY_VERIFY(m_app->shown("createCodeButton"));
    QVERIFY(m_app->showsText("NO CODE GENERATED"));
    QVERIFY(waitUntil([&] { return !m_run.office->requestsTo("generate_autofund").isEmpty(); }));

    // The office cannot make one: the create card stays, and nothing is said.
    const qsizetype asked = m_run.office->requestsTo("generate_autofund").size();
    QVERIFY(m_app->tap("createCodeButton"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("generate_autofund").size() > asked; }));
    E2E_TRY_VERIFY(m_app->enabled("createCodeButton"));
    QVERIFY(m_app->shown("createCodeButton"));
    QVERIFY(!m_app->shown("autoFundCode"));

    m_run.office->clearFaults();
    QVERIFY(m_app->tap("createCodeButton"));
    E2E_TRY_VERIFY(m_app->shown("autoFundCode"));
    const QString code = m_app->textOf("autoFundCode");
    QVERIFY2(code.startsWith("TVX"), qPrintable(code));
    QVERIFY(m_app->tap("copyCodeButton"));
    E2E_TRY_VERIFY(m_app->toasted("Code copied to clipboard!"));
    picture("autofund");
    QCOMPARE(clipboard(), code);
    m_run.checkNoCredentialsShown(*m_app);
}

void FundsJourneyTest::bankAccountNumberIsCopied()
{
    QVERIFY(m_app->tap("bottomBarItem2"));
    E2E_TRY_VERIFY(m_app->shown("shellPage2"));
    E2E_TRY_VERIFY(m_app->shown("bankCard0"));
    QVERIFY(m_app->showsText("AUTOFUND SUPPORTED", "shellPage2"));
    // The account without a number is not listed.
    QVERIFY(!m_app->showsText("Seylan Bank", "shellPage2"));
    QVERIFY(!m_app->showsText("N/A", "shellPage2"));
    picture("banks");
    QVERIFY(m_app->tap("copyAccountButton"));
    E2E_TRY_VERIFY(m_app->toasted("Account number copied!"));
    QCOMPARE(clipboard(), QString("CASH-001"));
}

void FundsJourneyTest::fundRequestWithItsReceipt()
{
    // The home page's ADD FUNDS pill leads to page 9.
    QVERIFY(m_app->tap("bottomBarItem0"));
    E2E_TRY_VERIFY(m_app->shown("shellPage0"));
    QVERIFY(m_app->tap("addFundsPill"));
    E2E_TRY_VERIFY(m_app->shown("shellPage9"));
    E2E_TRY_VERIFY(m_app->shown("fundCard:316"));
    QVERIFY(!m_app->shown("fundCard:310")); // the seventh request
    QVERIFY(m_app->showsText("REF: #314", "shellPage9"));

    QVERIFY(m_app->type("depositAmountField", "2500"));
    QVERIFY(m_app->tap("methodDropdown"));
    QVERIFY(m_app->tap("methodOption:Bank Transfer"));
    E2E_TRY_VERIFY(m_app->shown("receiptBox"));
    E2E_TRY_VERIFY(m_app->showsText("Bank of Ceylon", "bankDropdown"));

    const QString slip = m_run.dir.filePath("deposit-slip.jpg");
    QImage image(320, 420, QImage::Format_RGB32);
    image.fill(QColor("#fffdf7"));
    QVERIFY(image.save(slip, "JPEG", 70));
    const Json queued = m_app->call({{"cmd", "pictures"}, {"answers", Json::array({{{"path", slip.toStdString()}}})}});
    QVERIFY(queued.value("ok", false));
    QVERIFY(m_app->tap("receiptBox"));
    E2E_TRY_VERIFY(m_app->shown("receiptPreview"));
    picture("deposit-form");

    const int before = requestsAccepted("fund_request");
    QVERIFY(m_app->tap("submitRequestButton"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("FundRequestConfirmDialog"));
    QCOMPARE(m_app->textOf("confirmDepositAmount"), QString("2,500.00"));
    QCOMPARE(m_app->textOf("confirmBank"), QString("Bank of Ceylon"));
    QCOMPARE(requestsAccepted("fund_request"), before);
    picture("deposit-confirm");
    QVERIFY(m_app->tap("confirmDepositButton"));
    E2E_TRY_VERIFY(m_app->toasted("Fund request submitted successfully!"));
    QCOMPARE(requestsAccepted("fund_request"), before + 1);
    E2E_TRY_COMPARE(m_app->textOf("depositAmountField"), QString());

    // The new request heads the list, pending, with its receipt.
    E2E_TRY_VERIFY(m_app->shown("fundCard:317"));
    E2E_TRY_VERIFY(m_app->shown("fundThumbnail:317"));
    QVERIFY(m_app->showsText("Rs. 2,500.00", "fundCard:317"));
    QVERIFY(m_app->showsText("PENDING", "fundCard:317"));
    QVERIFY(m_app->tap("fundThumbnail:317"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("FundReceiptDialog"));
    QVERIFY(m_app->tap("receiptCloseButton"));
    E2E_TRY_COMPARE(m_app->dialog(), QString());
    m_run.checkNoCredentialsShown(*m_app);
}

void FundsJourneyTest::pendingRequestIsDeleted()
{
    QVERIFY(tapScrolled("fundDelete:314"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("FundDeleteDialog"));
    QVERIFY(m_app->showsText("Are you sure you want to delete this pending request?"));
    QVERIFY(m_app->tap("deleteYesButton"));
    E2E_TRY_VERIFY(m_app->toasted("Deleted successfully"));
    E2E_TRY_VERIFY(!m_app->shown("fundCard:314"));
    bool deleted = false;
    for (const QByteArray &line : m_run.office->requestsTo("fund_request"))
        deleted |= line.contains("action=delete") && line.endsWith("-> 200");
    QVERIFY(deleted);
    // The six latest again: the seventh comes back into view.
    E2E_TRY_VERIFY(m_app->shown("fundCard:311"));
}

QTEST_MAIN(FundsJourneyTest)
#include "tst_journey_funds.moc"
