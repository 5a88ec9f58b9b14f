// The complaints on the real executable against the local back office: the list from the
// drawer, a chat with every kind of attachment, its poll, a text and a picture sent, and a
// complaint raised from a recharge and dropped again when nothing was written.
#include <QtTest>

#include <QImage>

#include "e2e_harness.h"

using namespace E2e;

class ComplaintsJourneyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listFromTheDrawer();
    void chatWithAttachments();
    void sendsATextAndSupportAnswers();
    void sendsAPicture();
    void raisedFromARechargeAndDroppedUnwritten();

private:
    void picture(const QString &name);
    // The row of the list whose texts hold the needle; -1 when none does.
    int rowWith(const QString &needle);
    // Each step runs alone or after any other: it opens what it starts from.
    bool atList();
    bool inChat();

    Run m_run;
    std::unique_ptr<App> m_app;
};

void ComplaintsJourneyTest::initTestCase()
{
    const QString failure = m_run.startSignedIn(m_app);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void ComplaintsJourneyTest::cleanupTestCase()
{
    if (m_app)
        m_run.checkNoCredentialsShown(*m_app);
    Run::endApp(m_app);
}

void ComplaintsJourneyTest::picture(const QString &name)
{
    if (!qEnvironmentVariableIsSet("TOVIX_SCREENSHOT_DIR"))
        return;
    QTest::qWait(500);
    m_app->grab(QDir(qEnvironmentVariable("TOVIX_SCREENSHOT_DIR")).filePath("journey-complaints-" + name + ".png"));
}

int ComplaintsJourneyTest::rowWith(const QString &needle)
{
    for (int i = 0; i < 8; ++i)
        if (m_app->showsText(needle, QStringLiteral("complaintRow%1").arg(i)))
            return i;
    return -1;
}

bool ComplaintsJourneyTest::atList()
{
    if (m_app->shown("shellPage12") && (!m_app->key("Escape") || !waitUntil([&] { return m_app->shown("shellPage11"); })))
        return false;
    if (!m_app->shown("shellPage11")
        && !(m_run.signedInAtHome(*m_app) && m_app->tap("balanceHeaderMenu") && m_app->tap("drawerEntry:Complaints")))
        return false;
    return waitUntil([&] { return m_app->shown("shellPage11") && rowWith("PROCESSING") >= 0; });
}

// The chat of the complaint under way.
bool ComplaintsJourneyTest::inChat()
{
    if (m_app->shown("shellPage12"))
        return true;
    return atList() && m_app->tap(QStringLiteral("complaintRow%1").arg(rowWith("PROCESSING")))
        && waitUntil([&] { return m_app->shown("shellPage12") && m_app->shown("chatMessageField"); });
}

// The drawer's "Complaints": the sample agent's complaints in every state.
void ComplaintsJourneyTest::listFromTheDrawer()
{
    QVERIFY(m_run.signedInAtHome(*m_app));
    QVERIFY(m_app->tap("balanceHeaderMenu"));
    QVERIFY(m_app->tap("drawerEntry:Complaints"));
    E2E_TRY_VERIFY(m_app->shown("shellPage11"));
    E2E_TRY_VERIFY(m_app->shown("complaintRow4"));
    // The rows come in over frames.
    for (const char *status : {"PROCESSING", "OPEN", "CLOSED", "REFUNDED", "IN_PROGRESS"})
        E2E_TRY_VERIFY2(rowWith(status) >= 0, status);
    QVERIFY(m_app->showsText("No messages yet", QStringLiteral("complaintRow%1").arg(rowWith("IN_PROGRESS"))));
    QVERIFY(!m_app->shown("complaintEmpty"));
    picture("list");
}

// The chat under way: three days of messages, the poll, and an attachment opened.
void ComplaintsJourneyTest::chatWithAttachments()
{
    QVERIFY(atList());
    const int row = rowWith("PROCESSING");
    QVERIFY(row >= 0);
    const qsizetype fetched = m_run.office->requestsTo("complaint_messages").size();
    QVERIFY(m_app->tap(QStringLiteral("complaintRow%1").arg(row)));
    E2E_TRY_VERIFY(m_app->shown("shellPage12"));
    E2E_TRY_VERIFY(m_app->shown("chatEntry6"));
    QVERIFY(m_app->textOf("chatComplaintId").startsWith("Complaint ID: #"));
    QVERIFY(m_app->textOf("chatRechargeLine").startsWith("Recharge of Rs. "));
    E2E_TRY_VERIFY(m_app->showsText("Today", "chatMessages"));
    E2E_TRY_VERIFY(m_app->shown("attachmentFile"));
    E2E_TRY_VERIFY(m_app->showsText("Play Audio File", "chatMessages"));
    E2E_TRY_VERIFY(m_app->showsText("report_202...sion.pdf", "chatMessages"));
    picture("chat");

    // Opened as a server address, through the launcher; scrolled into view first when later
    // messages have pushed it up.
    QVERIFY(m_app->press("attachmentFile"));
    QVERIFY(waitUntil([&] {
        const Json launched = m_app->call({{"cmd", "launched"}}).value("launched", Json::array());
        for (const Json &url : launched) {
            const QString address = QString::fromStdString(url.is_string() ? url.get<std::string>() : "");
            if (address == m_run.office->baseUrl() + "/samples/report_2025_march_final_version.pdf")
                return true;
        }
        return false;
    }));

    // Fetched at once, then every 3 s while the page shows.
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("complaint_messages").size() >= fetched + 3; }));
}

void ComplaintsJourneyTest::sendsATextAndSupportAnswers()
{
    QVERIFY(inChat());
    const qsizetype sent = m_run.office->requestsTo("send_complaint_message").size();
    QVERIFY(m_app->type("chatMessageField", "The customer is still waiting"));
    QVERIFY(m_app->tap("chatSendButton"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("send_complaint_message").size() == sent + 1; }));
    E2E_TRY_VERIFY(m_app->showsText("The customer is still waiting", "chatMessages"));
    QCOMPARE(m_app->textOf("chatMessageField"), QString());
    // Support answers by the next poll.
    E2E_TRY_VERIFY(m_app->showsText("Thank you. We are checking this with the operator and will update you shortly.",
                                    "chatMessages"));
}

// The sheet (no camera on the desktop), the gallery's picture uploaded and drawn from the
// back office.
void ComplaintsJourneyTest::sendsAPicture()
{
    QVERIFY(inChat());
    const QString path = m_app->folder() + "/receipt-photo.jpg";
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor("#3f51b5"));
    QVERIFY(image.save(path, "JPEG"));
    QVERIFY(m_app->call({{"cmd", "pictures"}, {"answers", Json::array({{{"path", path.toStdString()}}})}})
                .value("ok", false));
    const qsizetype sent = m_run.office->requestsTo("send_complaint_message").size();

    QVERIFY(m_app->tap("chatAttachButton"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("ShareAttachmentSheet"));
    E2E_TRY_VERIFY(m_app->shown("attachCameraOptionUnavailable"));
    QVERIFY(!m_app->enabled("attachCameraOption"));
    picture("attach");
    QVERIFY(m_app->tap("attachGalleryOption"));
    E2E_TRY_COMPARE(m_app->dialog(), QString());
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("send_complaint_message").size() == sent + 1; }));
    // The confirmed message points at the stored upload, which the bubble loads.
    QVERIFY(waitUntil([&] { return m_run.office->requestLog().contains("-receipt-photo.jpg"); }));
    E2E_TRY_VERIFY(!m_app->shown("attachmentUploading"));
    E2E_TRY_VERIFY(m_app->enabled("chatMessageField"));
    picture("picture-sent");
}

// COMPLAINT in a recharge's detail opens its chat; leaving it unwritten deletes it.
void ComplaintsJourneyTest::raisedFromARechargeAndDroppedUnwritten()
{
    QVERIFY(inChat());
    QVERIFY(m_app->key("Escape"));
    E2E_TRY_VERIFY(m_app->shown("shellPage11"));
    QVERIFY(m_app->tap("complaintListBack"));
    E2E_TRY_VERIFY(m_app->shown("shellPage0"));

    // The row below the fold: the click scrolls it into view first. The waiting recharge,
    // third: the refused one above it has its complaint already.
    E2E_TRY_VERIFY(m_app->shown("recentRow2"));
    QVERIFY(m_app->press("recentRow2"));
    E2E_TRY_COMPARE(m_app->dialog(), QString("RechargeDetailDialog"));
    const qsizetype created = m_run.office->requestsTo("create_complaint").size();
    QVERIFY(m_app->tap("complaintButton"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("create_complaint").size() == created + 1; }));
    E2E_TRY_COMPARE(m_app->dialog(), QString());
    E2E_TRY_VERIFY(m_app->shown("shellPage12"));
    E2E_TRY_VERIFY(m_app->showsText("Hello! We received your complaint", "chatMessages"));
    const QString number = m_app->textOf("chatTitle");
    QVERIFY(!number.isEmpty());

    const qsizetype deleted = m_run.office->requestsTo("delete_complaint").size();
    QVERIFY(m_app->tap("chatBack"));
    E2E_TRY_VERIFY(m_app->shown("shellPage11"));
    QVERIFY(waitUntil([&] { return m_run.office->requestsTo("delete_complaint").size() == deleted + 1; }));
    // The office has the request; the row goes once its answer is read.
    E2E_TRY_COMPARE(rowWith(number), -1);
}

QTEST_MAIN(ComplaintsJourneyTest)
#include "tst_journey_complaints.moc"
