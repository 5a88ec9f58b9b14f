// Every call that changes something on the server, made from its page against the local back
// office on loopback and its faults: one request reaches the server; a reply lost after the
// request may have arrived is told as an unknown outcome, never as "not sent", and what the
// call changes is fetched at once; the outcome is told after its page closed, and to nobody
// once its agent signed out.
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "app/screen_context.h"
#include "app/tovix_app.h"
#include "config/app_config.h"
#include "platform/image_picker.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "screens/assistant/chat_screen.h"
#include "screens/complaints/complaint_chat_screen.h"
#include "screens/funds/deposit_screen.h"
#include "screens/profile/profile_screen.h"
#include "screens/recharge/recharge_form_screen.h"
#include "services/api_service.h"
#include "services/network_image_cache.h"
#include "services/storage_token_source.h"
#include "support/root_parts.h"
#include "support/fake_connectivity.h"
#include "support/fake_platform.h"
#include "support/json_text.h"
#include "support/storage_sandbox.h"
#include "support/waits.h"
#include "utils/detached_task.h"
#include "utils/dialog_host.h"
#include "utils/toast_hub.h"
#include "widgets/recharge_detail_dialog.h"
#include "widgets/text_field_controller.h"

#include "own_holders.h"
#include "screen_fixture.h"

namespace {

const QString otherAgent = QStringLiteral("kamal");
const QString otherPassword = QStringLiteral("kamal's pass");
const QString newPassword = QStringLiteral("n3w secret");
const QString typedMessage = QStringLiteral("Any news on this one?");
const QString typedQuestion = QStringLiteral("What is my balance?");
const QString rechargedNumber = QStringLiteral("0771234567");
const QString pickedName = QStringLiteral("sent-picture.jpg");
const QString newOtpNumber = QStringLiteral("94711112222");

enum class Change {
    Recharge,
    FundRequest,
    FundDelete,
    ComplaintCreate,
    ChatSend,
    PictureSend,
    AssistantSend,
    Username,
    Password,
    OtpNumber,
    PhotoUpload,
    PhotoRemoval,
};

const Change everyChange[] = {Change::Recharge,      Change::FundRequest, Change::FundDelete, Change::ComplaintCreate,
                          Change::ChatSend,      Change::PictureSend, Change::AssistantSend, Change::Username,
                          Change::Password,      Change::OtpNumber,   Change::PhotoUpload, Change::PhotoRemoval};

// How a call reaches the server, what it touches, and what its page says of each end.
struct Shape {
    const char *name;
    QString faultTarget;   // the fault file's first word
    QString endpoint;      // the change as the server logs it
    QString action;
    QByteArray method = "POST";
    bool upload = false;   // no deadline: a held reply is lost by the server hanging up
    QString check;         // the last words of an unknown end
    QString reads;         // the read of what it touches (GET, or the history POST)
    QString readsType;     // the history's "type", for the histories
    QString refused;       // told of a refusal ("Sample failure"); empty: nothing
    QString notSent;       // told of a request that never reached the server
    QString doneAfterClose; // told of a success once the page closed; empty: nothing
};

Shape shapeOf(Change call)
{
    const QString history = QStringLiteral("check the history before trying again.");
    const QString chat = QStringLiteral("check the chat before sending it again.");
    const QString profile = QStringLiteral("check your profile before trying again.");
    const QString refusedConnection = QStringLiteral("Network error: Connection refused");
    switch (call) {
    case Change::Recharge:
        return {"recharge", "recharge", "recharge", {}, "POST", false, history, "history", "recharge",
                "Sample failure", refusedConnection,
                "Submission successful. Your request has been queued. You can track the status in the Home "
                "screen history."};
    case Change::FundRequest:
        return {"fund request", "fund_request", "fund_request", {}, "POST", false, history, "history", "fund",
                "Sample failure", refusedConnection, "Fund request submitted successfully!"};
    case Change::FundDelete:
        return {"fund delete", "fund_request", "fund_request", "delete", "POST", false,
                "check your fund requests before trying again.", "history", "fund", "Sample failure",
                refusedConnection, "Deleted successfully"};
    case Change::ComplaintCreate:
        return {"complaint create", "create_complaint", "create_complaint", {}, "POST", false,
                "check your complaints before trying again.", "list_complaints", {}, {}, {},
                "Complaint raised: follow it under Complaints."};
    case Change::ChatSend:
        return {"chat send", "send_complaint_message", "send_complaint_message", {}, "POST", false, chat,
                "complaint_messages", {}, "Message not sent: Sample failure",
                "Message not sent: " + refusedConnection, {}};
    case Change::PictureSend:
        return {"picture send", "send_complaint_message", "send_complaint_message", {}, "POST", true, chat,
                "complaint_messages", {}, "Picture not sent: Sample failure",
                "Picture not sent: Upload error: Connection refused", {}};
    case Change::AssistantSend:
        return {"assistant send", "ai_handler:POST", "ai_handler", {}, "POST", false, chat, "ai_handler", {},
                "Message not sent: Sample failure", "Message not sent: " + refusedConnection, {}};
    case Change::Username:
        return {"username", "update_profile", "update_profile", {}, "POST", false, profile, "get_profile"};
    case Change::Password:
        return {"password", "update_profile", "update_profile", {}, "POST", false,
                "your new password may already be in use.", "get_profile", {}, {}, {}, "Password updated!"};
    case Change::OtpNumber:
        return {"OTP number", "update_profile", "update_profile", {}, "POST", false, profile, "get_profile", {},
                "Sample failure", refusedConnection, "OTP verification number updated!"};
    case Change::PhotoUpload:
        return {"photo upload", "upload_profile_image", "upload_profile_image", {}, "POST", true, profile,
                "get_profile", {}, {}, {}, "Profile picture updated!"};
    case Change::PhotoRemoval:
        return {"photo removal", "upload_profile_image", "upload_profile_image", {}, "POST", false, profile,
                "get_profile", {}, "Failed to remove photo. Please try again.",
                "Failed to remove photo. Please try again.", "Profile photo removed successfully"};
    }
    return {};
}

// The change a page asked for: the page, and whether its own part has ended.
struct Asked {
    std::unique_ptr<ScreenState> page;
    std::function<bool()> ended;
    std::function<QString()> field; // what the page's text field holds (the chats)
};

QCoro::Task<void> flagWhenDone(QCoro::Task<void> run, std::shared_ptr<bool> done)
{
    co_await std::move(run);
    *done = true;
}

// A back office of its own (two agents) with holders signed in over it (OwnHolders); one per
// test.
struct Office : OwnHolders {
    ScreenFixture fixture;
    BackOffice *bo = nullptr;
    AppConfig::Values config;

    bool open()
    {
        if (!fixture.start())
            return false;
        bo = fixture.bo.get();
        // A second agent with an account of its own.
        Agent other = *bo->agent(ScreenFixture::agentUser);
        other.username = otherAgent;
        other.password = otherPassword;
        other.profile["username"] = otherAgent.toStdString();
        other.profile["name"] = "Kamal Silva";
        other.profile["shop_name"] = "Silva Mobile";
        bo->agents().insert(otherAgent, other);
        config = AppConfig::values();
        Tuning tuning;
        tuning.jobPoll = std::chrono::milliseconds(100);
        tuning.wiredAsTheApp = true;
        tuning.refresh.photoCrop = std::chrono::milliseconds(10);
        if (!signIn(ScreenFixture::agentUser, ScreenFixture::agentPassword, tuning))
            return false;
        bo->server().clearRequests();
        return true;
    }

    // The holders go before the back office.
    ~Office() { dropHolders(); }

    void setFaults(const QString &line) { fixture.setFaults({line}); }
    void clearFaults() { fixture.clearFaults(); }

    const QList<ServerRequest> &requests() const { return bo->server().requests(); }

    static bool isChange(const Shape &shape, const ServerRequest &r)
    {
        return r.queryValue("endpoint") == shape.endpoint && r.method == shape.method
            && r.queryValue("action").value_or(QString()) == shape.action;
    }
    static bool isRead(const Shape &shape, const ServerRequest &r)
    {
        if (r.queryValue("endpoint") != shape.reads || r.queryValue("action"))
            return false;
        if (shape.readsType.isEmpty())
            return r.method == "GET";
        // The agent's own history, not the form's search over every agent's.
        return stringAt(r.json(), "type") == shape.readsType && !r.json().contains("global");
    }
    // Change requests since request number `from`.
    qsizetype changes(const Shape &shape, qsizetype from = 0) const
    {
        qsizetype n = 0;
        for (qsizetype i = from; i < requests().size(); ++i)
            n += isChange(shape, requests().at(i));
        return n;
    }
    // The requests since number `from`, for a failure's message.
    QString requestLines(qsizetype from) const
    {
        QStringList lines;
        for (qsizetype i = from; i < requests().size(); ++i)
            lines << QString::fromUtf8(requests().at(i).redactedLine());
        return lines.join(u'\n');
    }
    // Whether what the change touches was read after the change request.
    bool readAfterChange(const Shape &shape, qsizetype from = 0) const
    {
        bool changed = false;
        for (qsizetype i = from; i < requests().size(); ++i) {
            if (isChange(shape, requests().at(i)))
                changed = true;
            else if (changed && isRead(shape, requests().at(i)))
                return true;
        }
        return false;
    }

    // A JPEG as the picker or the cropper hands one back.
    QString picture(const QString &name)
    {
        const QString path = dir.filePath(name);
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path, "JPEG", 75);
        return path;
    }

    // Waits for that dialog on top and answers it.
    static bool answer(const QString &component, const QVariant &value)
    {
        DialogHost &host = Root::dialogs();
        if (!Waits::until([&] { return host.topComponent() == component; }))
            return false;
        host.answer(host.topDialogId(), value);
        return true;
    }

    // What a call needs on the server and in the holders before its page asks.
    void prepare(Change call)
    {
        switch (call) {
        case Change::Recharge:
            // The sample operator, with nothing blocked but what the server refuses.
            dialogOperator = provider(QStringLiteral("DIA"));
            dialogOperator.blockedValues.clear();
            break;
        case Change::FundRequest:
        case Change::FundDelete:
            QCoro::waitFor(appData->fetchFundHistory());
            QCoro::waitFor(appData->fetchBanks());
            break;
        case Change::ComplaintCreate:
            QCoro::waitFor(appData->fetchRechargeHistory());
            break;
        case Change::ChatSend:
        case Change::PictureSend:
            QCoro::waitFor(appData->fetchComplaints());
            if (!appData->complaints().isEmpty())
                appData->setActiveComplaint(appData->complaints().first());
            break;
        case Change::PhotoRemoval:
            bo->agent(ScreenFixture::agentUser)->profile["profile_image"] = (bo->baseUrl() + "/uploads/1-me.jpg").toStdString();
            QCoro::waitFor(auth->refreshProfile());
            break;
        default:
            break;
        }
    }

    ServiceProvider provider(const QString &code)
    {
        QCoro::waitFor(appData->fetchProviders());
        for (const ServiceProvider &p : appData->providers())
            if (p.code == code)
                return p;
        return {};
    }

    static qint64 pendingFund(const AppDataProvider &data)
    {
        for (const FundRequestModel &f : data.fundHistory())
            if (f.status == QLatin1String("pending"))
                return f.id;
        return 0;
    }

    // The agent's action on the call's page, up to where the request is on its way.
    Asked ask(Change call)
    {
        Asked asked;
        auto done = std::make_shared<bool>(false);
        asked.ended = [done] { return *done; };
        const auto run = [&](QCoro::Task<void> task) { Tasks::detach(flagWhenDone(std::move(task), done)); };
        switch (call) {
        case Change::Recharge: {
            auto form = make<RechargeFormScreenState>();
            form->setProvider(dialogOperator);
            form->start();
            form->numberController()->setText(rechargedNumber);
            form->amountController()->setText(QStringLiteral("100"));
            run(form->runSubmit());
            answer(QStringLiteral("RechargeConfirmDialog"), true);
            asked.page = std::move(form);
            break;
        }
        case Change::FundRequest:
        case Change::FundDelete: {
            auto page = make<DepositScreenState>();
            page->start();
            if (call == Change::FundRequest) {
                page->amountController()->setText(QStringLiteral("750"));
                run(page->runSubmit());
                answer(QStringLiteral("FundRequestConfirmDialog"), true);
            } else {
                run(page->runDelete(pendingFund(*appData)));
                answer(QStringLiteral("FundDeleteDialog"), true);
            }
            asked.page = std::move(page);
            break;
        }
        case Change::ComplaintCreate: {
            auto dialog = make<RechargeDetailDialogState>();
            if (!appData->rechargeHistory().isEmpty())
                dialog->setRecharge(appData->rechargeHistory().first());
            run(dialog->raiseComplaintNow());
            asked.page = std::move(dialog);
            break;
        }
        case Change::ChatSend:
        case Change::PictureSend: {
            auto chat = make<ComplaintChatScreenState>();
            chat->start();
            TextFieldController *field = chat->messageField();
            asked.field = [field] { return field->text(); };
            if (call == Change::ChatSend) {
                field->setText(typedMessage);
                run(chat->runSendMessage());
            } else {
                picker.answers << ImageResult::picked(picture(pickedName));
                run(chat->pickAndSendFile(ImageSource::Gallery));
            }
            asked.page = std::move(chat);
            break;
        }
        case Change::AssistantSend: {
            auto chat = make<ChatScreenState>();
            chat->start();
            TextFieldController *field = chat->input();
            asked.field = [field] { return field->text(); };
            field->setText(typedQuestion);
            chat->handleSend();
            // The send runs on its own; its end is the typing line going away.
            AppDataProvider *data = appData.get();
            QObject::connect(data, &AppDataProvider::assistantChanged, chat.get(), [done, data] {
                if (!data->isAiTyping())
                    *done = true;
            });
            asked.page = std::move(chat);
            break;
        }
        case Change::Username:
        case Change::Password:
        case Change::OtpNumber: {
            auto profile = make<ProfileScreenState>();
            profile->start();
            if (call == Change::Username) {
                profile->showUpdateUsername();
                run(profile->runUsername(QStringLiteral("nimal.p")));
            } else if (call == Change::Password) {
                profile->showUpdatePassword();
                run(profile->runPassword(newPassword));
            } else {
                profile->showUpdateOtpPhone();
                run(profile->runOtpPhone(newOtpNumber, false));
            }
            asked.page = std::move(profile);
            break;
        }
        case Change::PhotoUpload:
        case Change::PhotoRemoval: {
            auto profile = make<ProfileScreenState>();
            profile->start();
            if (call == Change::PhotoUpload) {
                picker.answers << ImageResult::picked(picture(QStringLiteral("picked.jpg")));
                cropper.answers << ImageResult::picked(picture(QStringLiteral("cropped.jpg")));
                run(profile->runPhotoRoad());
            } else {
                run(profile->runDeleteImage());
                answer(QStringLiteral("ConfirmQuestionDialog"), QStringLiteral("yes"));
            }
            asked.page = std::move(profile);
            break;
        }
        }
        return asked;
    }

    // The call asked with its reply held by `fault`, up to its one request on the server, and
    // its page closed then; false when the request did not arrive.
    bool askAndLeave(Change call, const QString &fault)
    {
        const Shape shape = shapeOf(call);
        prepare(call);
        noteTargets(call);
        setFaults(shape.faultTarget + " " + fault);
        const qsizetype from = requests().size();
        toasts.clear();
        Asked asked = ask(call);
        if (!Waits::until([&] { return changes(shape, from) == 1; }))
            return false;
        asked.page.reset();
        Root::dialogs().dismissAll();
        return true;
    }

    // Whether the agent signed in sees what the call did on the server, read afresh.
    bool seesItDone(Change call, const QString &password)
    {
        switch (call) {
        case Change::Recharge:
            QCoro::waitFor(appData->fetchRechargeHistory());
            return !appData->rechargeHistory().isEmpty()
                && appData->rechargeHistory().first().phoneNo == rechargedNumber;
        case Change::FundRequest:
        case Change::FundDelete: {
            QCoro::waitFor(appData->fetchFundHistory());
            const auto &funds = appData->fundHistory();
            if (call == Change::FundRequest)
                return !funds.isEmpty() && funds.first().amount == 750 && funds.first().status == "pending";
            return std::none_of(funds.begin(), funds.end(), [&](const FundRequestModel &f) { return f.id == deleted; });
        }
        case Change::ComplaintCreate: {
            QCoro::waitFor(appData->fetchComplaints());
            const auto &all = appData->complaints();
            return std::any_of(all.begin(), all.end(), [&](const ComplaintModel &c) { return c.jobId == raisedOn; });
        }
        case Change::ChatSend:
        case Change::PictureSend:
            QCoro::waitFor(appData->fetchComplaintMessages(thread));
            return threadShows(call);
        case Change::AssistantSend: {
            QCoro::waitFor(appData->fetchChatHistory());
            const auto &chat = appData->chatMessages();
            return std::any_of(chat.begin(), chat.end(),
                               [](const ChatMessageModel &m) { return m.role == "user" && m.message == typedQuestion; });
        }
        case Change::Username:
            return auth->user() && auth->user()->username == QStringLiteral("nimal.p");
        case Change::Password:
            return password == newPassword;
        case Change::OtpNumber:
            return auth->user() && auth->user()->otpPhone == newOtpNumber;
        case Change::PhotoUpload:
            return auth->user() && auth->user()->photoLink && auth->user()->photoLink->contains("cropped.jpg");
        case Change::PhotoRemoval:
            return auth->user() && (!auth->user()->photoLink || auth->user()->photoLink->isEmpty());
        }
        return false;
    }

    // The complaint thread holds the server's copy of what was sent.
    bool threadShows(Change call) const
    {
        for (const ComplaintMessageModel &m : appData->getComplaintMessages(thread)) {
            if (m.role != "user")
                continue;
            if (call == Change::ChatSend && m.message == typedMessage)
                return true;
            if (call == Change::PictureSend && m.fileLink && m.fileLink->endsWith(pickedName))
                return true;
        }
        return false;
    }

    // What the rows check afterwards: the thread, the job and the fund request the call was on.
    ServiceProvider dialogOperator;
    qint64 thread = 0;
    qint64 raisedOn = 0;
    qint64 deleted = 0;
    void noteTargets(Change call)
    {
        if (call == Change::ChatSend || call == Change::PictureSend)
            thread = appData->activeComplaint() ? appData->activeComplaint()->id : 0;
        if (call == Change::ComplaintCreate && !appData->rechargeHistory().isEmpty())
            raisedOn = appData->rechargeHistory().first().id;
        if (call == Change::FundDelete)
            deleted = pendingFund(*appData);
    }
};

} // namespace

Q_DECLARE_METATYPE(Change)

class TestChangeOutcomes : public QObject {
    Q_OBJECT

    std::unique_ptr<Office> office;

    static QString lostText(const Shape &shape, const QString &fault)
    {
        const QString prefix = shape.upload ? QStringLiteral("Upload error: ") : QStringLiteral("Network error: ");
        const QString failure = fault == "timed out" ? QStringLiteral("Request timed out")
                                                     : QStringLiteral("Connection closed by the server");
        return prefix + failure + QStringLiteral(". The server may have received this request: ") + shape.check;
    }

    static QString faultLine(const Shape &shape, const QString &fault)
    {
        if (fault == "dropped")
            return shape.faultTarget + " drop";
        if (fault == "reset")
            return shape.faultTarget + " reset";
        if (fault == "timed out")
            return shape.faultTarget + " hang";
        if (fault == "held, then lost")
            return shape.faultTarget + " drop 400";
        if (fault == "refused")
            return shape.faultTarget + " fail";
        return {};
    }

    // Every change call with its reply held that long, then lost or given.
    static void heldReplies(int ms)
    {
        QTest::addColumn<Change>("call");
        QTest::addColumn<QString>("fault");
        for (Change call : everyChange) {
            const Shape shape = shapeOf(call);
            QTest::addRow("%s, held, then lost", shape.name) << call << QStringLiteral("drop %1").arg(ms);
            QTest::addRow("%s, held, then done", shape.name) << call << QStringLiteral("slow %1").arg(ms);
        }
    }

private slots:
    void init()
    {
        office = std::make_unique<Office>();
        QVERIFY(office->open());
    }

    void cleanup()
    {
        office.reset();
        AppConfig::set({});
    }

    // The table of every change call and the ways its reply is lost, with the two ways a
    // request surely is not carried out beside them: what reached the server, the words
    // told, what was read after, and what the page kept.
    void lostReplies_data()
    {
        QTest::addColumn<Change>("call");
        QTest::addColumn<QString>("fault");
        for (Change call : everyChange) {
            const Shape shape = shapeOf(call);
            // An upload has no deadline: a reply held back is lost only when the server hangs up.
            for (const char *fault : {"dropped", "reset", shape.upload ? "held, then lost" : "timed out", "refused",
                                      "not sent"})
                QTest::addRow("%s, %s", shape.name, fault) << call << QString::fromLatin1(fault);
        }
    }
    void lostReplies()
    {
        QFETCH(Change, call);
        QFETCH(QString, fault);
        const Shape shape = shapeOf(call);
        Office &o = *office;
        o.prepare(call);
        o.noteTargets(call);
        const bool lost = fault != "refused" && fault != "not sent";
        if (fault == "timed out")
            o.api.setDeadline(std::chrono::milliseconds(500));
        if (fault == "not sent") {
            // Nobody listens there: the connection is never made.
            TestServer nobody;
            QVERIFY(nobody.listen());
            AppConfig::Values closed = o.config;
            closed.apiBaseUrl = nobody.baseUrl();
            nobody.close();
            AppConfig::set(closed);
        } else {
            o.setFaults(faultLine(shape, fault));
        }
        const qsizetype from = o.requests().size();
        o.toasts.clear();

        Asked asked = o.ask(call);
        QTRY_VERIFY(asked.ended());
        AppConfig::set(o.config);

        QString told;
        if (lost)
            told = lostText(shape, fault);
        else
            told = fault == "refused" ? shape.refused : shape.notSent;
        QTRY_COMPARE(o.toasts, told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(o.changes(shape, from), qsizetype(fault == "not sent" ? 0 : 1));

        if (lost) {
            // What the call changes is read at once, and shows what the server did.
            o.clearFaults();
            QTRY_VERIFY(o.readAfterChange(shape, from));
            if (call == Change::ChatSend || call == Change::PictureSend)
                QTRY_VERIFY(o.threadShows(call));
        } else if (call != Change::AssistantSend) {
            // A change surely not made touches nothing (the assistant reloads its history
            // after every failed send).
            QTest::qWait(100);
            QVERIFY2(!o.readAfterChange(shape, from), qPrintable(o.requestLines(from)));
        }
        QTest::qWait(50);
        QCOMPARE(o.toasts.size(), qsizetype(told.isEmpty() ? 0 : 1));

        // What the agent typed goes back only when it surely is not on the server.
        if (asked.field) {
            const QString typed = call == Change::ChatSend ? typedMessage : call == Change::AssistantSend ? typedQuestion : QString();
            QCOMPARE(asked.field(), lost ? QString() : typed);
        }
        // A profile dialog stays for another try only when the change surely was not made.
        if (call == Change::Username || call == Change::Password || call == Change::OtpNumber)
            QCOMPARE(Root::dialogs().hasOpenDialog(), !lost);
    }

    // The agent leaves the page while the reply is held: however the call ends, the agent is
    // told, in the page's words or the rule's.
    void outcomeOutlivesItsPage_data() { heldReplies(700); }
    void outcomeOutlivesItsPage()
    {
        QFETCH(Change, call);
        QFETCH(QString, fault);
        const Shape shape = shapeOf(call);
        Office &o = *office;
        const qsizetype from = o.requests().size();
        QVERIFY(o.askAndLeave(call, fault));
        QVERIFY(o.toasts.isEmpty());

        const QString told = fault.startsWith("drop") ? lostText(shape, "dropped") : shape.doneAfterClose;
        if (told.isEmpty()) {
            QTest::qWait(1500);
            QCOMPARE(o.toasts, QStringList());
        } else {
            QTRY_COMPARE(o.toasts, QStringList{told});
        }
        QCOMPARE(o.changes(shape, from), qsizetype(1));
    }

    // The agent signs out while the reply is held, and another agent signs in: the outcome,
    // however it ends, is shown to nobody and the holders keep nothing of it; the first agent
    // finds it done after signing in again.
    void anOutcomeBelongsToItsSession_data() { heldReplies(1200); }
    void anOutcomeBelongsToItsSession()
    {
        QFETCH(Change, call);
        QFETCH(QString, fault);
        const Shape shape = shapeOf(call);
        Office &o = *office;
        const qsizetype from = o.requests().size();
        // The sign-out closes every page, as the app's does.
        QVERIFY(o.askAndLeave(call, fault));
        QCoro::waitFor(o.auth->logout());
        QVERIFY(QCoro::waitFor(o.auth->login(otherAgent, otherPassword, false)));
        const qsizetype signedIn = o.requests().size();

        // Past the held reply and whatever would follow it.
        QTest::qWait(2000);
        QCOMPARE(o.toasts, QStringList());
        QCOMPARE(o.auth->user()->name, QStringLiteral("Kamal Silva"));
        QVERIFY(!o.auth->errorMessage());
        QVERIFY(o.appData->rechargeHistory().isEmpty());
        QVERIFY(o.appData->fundHistory().isEmpty());
        QVERIFY(o.appData->complaints().isEmpty());
        QVERIFY(o.appData->complaintMessages().isEmpty());
        QVERIFY(o.appData->chatMessages().isEmpty());
        QVERIFY(!o.appData->isAiTyping());
        // Nothing was read for the first agent's outcome, nor any job of it tracked.
        for (qsizetype i = signedIn; i < o.requests().size(); ++i) {
            const ServerRequest &r = o.requests().at(i);
            QVERIFY2(!Office::isRead(shape, r) && r.queryValue("action") != QStringLiteral("job_status"),
                     r.redactedLine().constData());
        }

        // The first agent finds it done.
        o.clearFaults();
        QCoro::waitFor(o.auth->logout());
        const QString password = call == Change::Password ? newPassword : ScreenFixture::agentPassword;
        QVERIFY(QCoro::waitFor(o.auth->login(ScreenFixture::agentUser, password, false)));
        QVERIFY(o.seesItDone(call, password));
        QCOMPARE(o.toasts, QStringList());
        QCOMPARE(o.changes(shape, from), qsizetype(1));
    }
};

QTEST_MAIN(TestChangeOutcomes)
#include "tst_change_outcomes.moc"
