/*
 * Exercises the endpoint catalogue end to end against a fresh BackOffice that init() signs in as
 * the demo agent. Each request comes from an Endpoints builder and goes through one ApiService via
 * send(), which blocks until the reply arrives. Replies are checked with the app's own record
 * parsers. Later requests read back the live state that earlier ones changed, such as the balance
 * after a recharge or the thread of a complaint. ScriptedTokens supplies the sign-in token, and
 * tests that need an unauthenticated request reset it themselves.
 */
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include "backoffice.h"
#include "config/app_config.h"
#include "models/bank_model.h"
#include "models/banner_model.h"
#include "models/broadcast_model.h"
#include "models/chat_message_model.h"
#include "models/commission_model.h"
#include "models/complaint_message_model.h"
#include "models/complaint_model.h"
#include "models/fund_request_model.h"
#include "models/image_banner_model.h"
#include "models/package_model.h"
#include "models/parse_rules.h"
#include "models/recharge_model.h"
#include "models/service_category.h"
#include "models/service_provider.h"
#include "models/target_model.h"
#include "models/transaction_model.h"
#include "models/user_model.h"
#include "services/api_service.h"
#include "services/endpoints.h"
#include "support/scripted_tokens.h"
#include "support/waits.h"

namespace {
// The same credential triple goes to the back office and to AppConfig, so every request passes the
// client check.
const QString appId = QStringLiteral("482913570");
const QString serverKey = QStringLiteral("k+/=Base64Key");
const QString restApiKey = QStringLiteral("tvxk_0123456789abcdef0123456789abcdef01234567");

// Counts a reply as successful only when success is present and is a JSON boolean true; a missing
// field or a string such as "true" counts as failure.
bool succeeded(const Json &reply)
{
    const auto it = reply.find("success");
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

// Non-string values read as an empty QString, so isEmpty checks also catch missing or mistyped
// fields.
QString text(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// True only when data is present and parseList accepts it as a list of Record.
template <typename Record>
bool readsAsList(const Json &reply)
{
    const auto it = reply.find("data");
    return it != reply.end() && Records::parseList<Record>(*it).has_value();
}
} // namespace

// The local back office as the app meets it: every catalogue request through ApiService
// over loopback, and the live state behind them.
class TestOfficeFlows : public QObject {
    Q_OBJECT

    std::unique_ptr<BackOffice> bo;
    // Outlives each test; init() clears it and fills it with a token from the new back office.
    ScriptedTokens tokens;
    ApiService api;
    // Lives as long as the test object, so pictures from different tests share one directory, and
    // a repeated name overwrites the earlier file.
    QTemporaryDir files;

    // Blocks on the QCoro task and returns the reply body as JSON.
    Json send(const ApiRequest &request) { return QCoro::waitFor(api.send(request)).map(); }

    // Reads currentBalance from a fresh profile each time; -1 stands for a profile that does not
    // parse or has no balance, so a later comparison fails instead of reading an empty optional.
    double balance()
    {
        const Json profile = send(Endpoints::getProfile());
        const auto user = UserModel::fromProfileJson(profile["data"]);
        return user && user->currentBalance ? *user->currentBalance : -1;
    }

    // Writes the PNG file signature followed by filler text; the upload endpoints are only given a
    // path to this file.
    QString picture(const char *name)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("\x89PNG\r\n\x1a\n sample");
        return path;
    }

private slots:
    // Runs before each test, and the new BackOffice replaces the previous one, so state one test
    // changes (balance, password, fund requests) never reaches the next.
    void init()
    {
        QVERIFY(files.isValid());
        BackOfficeOptions o;
        o.credentials = {appId, serverKey, restApiKey};
        o.agentUsername = QStringLiteral("demo");
        o.agentPassword = QStringLiteral("s3cret pass");
        o.quiet = true;
        bo = std::make_unique<BackOffice>(o);
        QVERIFY(bo->listen());
        AppConfig::set({bo->baseUrl(), appId, serverKey, restApiKey});
        api.setTokenSource(&tokens);
        // Drop the previous instance's token so this login goes out without it.
        tokens.token.reset();
        const Json login = send(Endpoints::login("demo", "s3cret pass"));
        QVERIFY(succeeded(login));
        tokens.token = text(login["data"]["token"]);
    }

    // What the app reads from each list and object parses with the app's own readers.
    void repliesReadAsTheAppsRecords()
    {
        using namespace Endpoints;
        QVERIFY(UserModel::fromProfileJson(send(getProfile())["data"]));
        QVERIFY(readsAsList<ServiceProvider>(send(providers())));
        QVERIFY(readsAsList<ServiceCategory>(send(categories())));
        QVERIFY(readsAsList<BannerModel>(send(banners())));
        QVERIFY(readsAsList<ImageBannerModel>(send(imageBanners())));
        QVERIFY(readsAsList<BroadcastModel>(send(notifications())));
        QVERIFY(readsAsList<PackageModel>(send(getPackages("DIA"))));
        QVERIFY(readsAsList<RechargeModel>(send(rechargeHistory({}, {}, {}))));
        QVERIFY(readsAsList<RechargeModel>(send(globalHistorySearch("07712", "DIA"))));
        QVERIFY(readsAsList<FundRequestModel>(send(fundHistory({}, {}, {}))));
        QVERIFY(readsAsList<BankModel>(send(bankList())));
        QVERIFY(readsAsList<CommissionModel>(send(commissions())));
        QVERIFY(readsAsList<TransactionModel>(send(transactions())));
        QVERIFY(readsAsList<ComplaintModel>(send(listComplaints())));
        QVERIFY(readsAsList<ChatMessageModel>(send(chatHistory())));
        // The seeded target must parse and be active.
        const auto target = TargetModel::fromJson(send(getTarget())["data"]);
        QVERIFY(target && target->targetActive);
        QVERIFY(send(uiSettings())["data"].is_object());
        QVERIFY(!text(send(generateAutofund())["data"]["code"]).isEmpty());
        const Json earned = send(earnings(QString("lifetime"), {}, {}));
        QVERIFY(succeeded(earned));
        QVERIFY(earned["data"]["transactions"].is_array());
        // With no update variables set, the offered build is the installed 5419.
        QCOMPARE(send(checkUpdate())["data"]["build_number"], Json(5419));
    }

    void recharge_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("finalStatus");
        QTest::newRow("delivered") << "0771234567" << "success";
        // The back office refuses this number, so its job ends failed.
        QTest::newRow("refused, refunded") << "0771230000" << "failed";
    }

    // The balance goes down at once, the job becomes final within three polls, and a
    // refused number gets its money back.
    void recharge()
    {
        QFETCH(QString, number);
        QFETCH(QString, finalStatus);
        const double before = balance();
        const Json reply = send(Endpoints::recharge(number, 500, "DIA"));
        QVERIFY(succeeded(reply));
        const qint64 job = reply["data"]["jobId"].get<qint64>();
        // The charge is taken at once: 500 less the 3 % commission, 500 − 15 = 485.
        QCOMPARE(balance(), before - 485); // 3 % commission

        bool final = false;
        // Polls at most three times and stops at the first reply with is_final true.
        for (int poll = 0; poll < 3 && !final; ++poll)
            final = send(Endpoints::jobStatus(job))["is_final"] == Json(true);
        QVERIFY(final);
        // History filtered to this number must list the new job first.
        const auto history = Records::parseList<RechargeModel>(
            send(Endpoints::rechargeHistory({}, {}, QString(number)))["data"]);
        QVERIFY(history && !history->isEmpty());
        QCOMPARE(history->first().id, job);
        QCOMPARE(history->first().status, finalStatus);
        // A delivered recharge keeps the 485 charge; a failed one restores the balance to its
        // value before.
        QCOMPARE(balance(), finalStatus == "success" ? before - 485 : before);
    }

    void refusesBadRecharges_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("operator down") << "AIR" << 100.0 << "temporarily unavailable";
        QTest::newRow("blocked amount") << "DIA" << 49.0 << "not allowed";
        QTest::newRow("below minimum") << "MOB" << 5.0 << "between";
        QTest::newRow("more than the balance") << "SLT" << 25000.0 << "Insufficient balance";
    }

    void refusesBadRecharges()
    {
        QFETCH(QString, provider);
        QFETCH(double, amount);
        QFETCH(QString, message);
        // The SLT row uses its own number; the other rows share one.
        const QString number = provider == "SLT" ? "0112698450" : "0751234567";
        // The balance is set directly in the agent state, so 25000 exceeds it while the smaller
        // amounts are refused for their own reasons.
        bo->agents()["demo"].profile["balance_amount"] = "20000.00";
        const double before = balance();
        const Json reply = send(Endpoints::recharge(number, amount, provider));
        QVERIFY(!succeeded(reply));
        // On failure the whole reply is printed.
        QVERIFY2(text(reply["message"]).contains(message), reply.dump().c_str());
        // Every refusal leaves the balance untouched.
        QCOMPARE(balance(), before);
    }

    void fundRequestsAreDeletedOnlyWhilePending()
    {
        // A receipt upload makes a pending request whose receipt link points into the back
        // office's /uploads/.
        const Json made = send(Endpoints::fundRequestWithReceipt(1250.5, "Bank Transfer",
                                                                 QString("Sampath Bank"),
                                                                 picture("slip.png")));
        QVERIFY(succeeded(made));
        const auto request = FundRequestModel::fromJson(made["data"]);
        QVERIFY(request);
        QCOMPARE(request->amount, 1250.5);
        QCOMPARE(request->status, QString("pending"));
        QVERIFY(request->receiptImageLink->startsWith(bo->baseUrl() + "/uploads/"));

        const auto listed = Records::parseList<FundRequestModel>(
            send(Endpoints::fundHistory({}, {}, {}))["data"]);
        // The new request is listed first.
        QVERIFY(listed && listed->first().id == request->id);
        QVERIFY(succeeded(send(Endpoints::deleteFundRequest(request->id))));
        // A second delete of the same id fails, since the request is gone.
        QVERIFY(!succeeded(send(Endpoints::deleteFundRequest(request->id))));

        // The seeded history holds approved requests, which stay.
        for (const FundRequestModel &f : *listed)
            if (f.status == "approved")
                QVERIFY(!succeeded(send(Endpoints::deleteFundRequest(f.id))));
    }

    void complaintsGetAnswers()
    {
        const auto history = Records::parseList<RechargeModel>(
            send(Endpoints::rechargeHistory({}, {}, {}))["data"]);
        QVERIFY(history && !history->isEmpty());
        // Complains about the first recharge in the history.
        const Json made = send(Endpoints::createComplaint(history->first().id));
        const auto complaint = ComplaintModel::fromJson(made["data"]);
        QVERIFY(complaint);
        // Asking again for the same job gives the same complaint.
        QCOMPARE(send(Endpoints::createComplaint(history->first().id))["data"]["id"],
                 Json(complaint->id));

        // Re-reads the thread from the back office on each call.
        auto messages = [&] {
            return *Records::parseList<ComplaintMessageModel>(
                send(Endpoints::complaintMessages(complaint->id))["data"]);
        };
        QCOMPARE(messages().size(), 1); // the support greeting
        QVERIFY(messages().first().role != "user");
        // Empty text with an attached picture; the reply classifies the file as an image.
        const Json sent = send(Endpoints::sendComplaintMessageWithFile(complaint->id, "",
                                                                       picture("shot.png")));
        QVERIFY(succeeded(sent));
        QCOMPARE(text(sent["data"]["file_type"]), QString("image"));
        const auto after = messages();
        QCOMPARE(after.size(), 3); // the agent's picture, then support's answer
        QCOMPARE(after[1].role, QString("user"));

        QVERIFY(succeeded(send(Endpoints::deleteComplaint(complaint->id))));
        // Once deleted, the complaint's messages can no longer be read.
        QVERIFY(!succeeded(send(Endpoints::complaintMessages(complaint->id))));
    }

    void assistantAnswersAtOnceOrThroughAJob()
    {
        // A balance question is answered in the same reply.
        const Json direct = send(Endpoints::sendChatMessage("What is my balance?"));
        QVERIFY(text(direct["bot_message"]).startsWith("Your current balance is Rs. "));

        // A status question is queued instead: the reply carries a job id and no bot_message.
        const Json queued = send(Endpoints::sendChatMessage("Check the status of my last recharge"));
        QVERIFY(queued["queued_job_id"].is_number_integer());
        QVERIFY(!queued.contains("bot_message"));
        const qint64 job = queued["queued_job_id"].get<qint64>();
        // The job is not final on the first poll and final on the second, and its answer then
        // becomes the last bot entry in the chat history.
        QCOMPARE(send(Endpoints::jobStatus(job))["is_final"], Json(false));
        QCOMPARE(send(Endpoints::jobStatus(job))["is_final"], Json(true));
        const auto chat = Records::parseList<ChatMessageModel>(send(Endpoints::chatHistory())["data"]);
        QVERIFY(chat && chat->last().role == "bot");
        QVERIFY(chat->last().message.startsWith("Your last recharge"));

        // Clearing leaves an empty history.
        QVERIFY(succeeded(send(Endpoints::clearChatHistory())));
        QVERIFY(send(Endpoints::chatHistory())["data"].empty());
    }

    void oneTimePasswordSignsIn()
    {
        // Sets the code the back office accepts, before the request that issues it.
        qputenv("TOVIX_DEMO_OTP", "246810");
        // Signed out, so the one-time code alone has to sign the agent in.
        tokens.token.reset();
        // The code is requested with a spaced international form of the number and verified with
        // the local form.
        QVERIFY(succeeded(send(Endpoints::requestOtp("+94 77 123 4567"))));
        QVERIFY(!succeeded(send(Endpoints::verifyOtp("0771234567", "000000"))));
        const Json ok = send(Endpoints::verifyOtp("0771234567", "246810"));
        // Unset right after the last verify that needs it, before checks that could return early.
        qunsetenv("TOVIX_DEMO_OTP");
        QVERIFY(succeeded(ok));
        QVERIFY(!text(ok["data"]["token"]).isEmpty());
        // A code works once.
        QVERIFY(!succeeded(send(Endpoints::verifyOtp("0771234567", "246810"))));
    }

    void profileChangesShowInTheProfile()
    {
        // Each change is read back through a fresh profile.
        QVERIFY(succeeded(send(Endpoints::updateUsername("kamal.perera"))));
        QVERIFY(succeeded(send(Endpoints::updateOtpPhone("0719998887"))));
        QVERIFY(succeeded(send(Endpoints::uploadProfileImage(picture("me.png")))));
        auto user = UserModel::fromProfileJson(send(Endpoints::getProfile())["data"]);
        QCOMPARE(user->username, std::optional<QString>("kamal.perera"));
        QCOMPARE(user->otpPhone, std::optional<QString>("0719998887"));
        QVERIFY(user->photoLink->startsWith(bo->baseUrl()));
        QVERIFY(succeeded(send(Endpoints::deleteProfileImage())));
        user = UserModel::fromProfileJson(send(Endpoints::getProfile())["data"]);
        // After deletion the profile has no photo link at all.
        QVERIFY(!user->photoLink);

        QVERIFY(succeeded(send(Endpoints::updatePassword("n3w-pass"))));
        // Signing in again without the old token, using the new password, shows the change took
        // effect.
        tokens.token.reset();
        QVERIFY(succeeded(send(Endpoints::login("demo", "n3w-pass"))));
    }

    // Every picture the sample data names is served by the back office itself.
    void picturesComeFromTheBackOffice()
    {
        // Links from providers, categories and image banners; an absent optional link becomes an
        // empty string, which then fails the /images/ prefix check.
        QStringList links;
        const auto providers = Records::parseList<ServiceProvider>(send(Endpoints::providers())["data"]);
        const auto categories = Records::parseList<ServiceCategory>(send(Endpoints::categories())["data"]);
        const auto banners = Records::parseList<ImageBannerModel>(send(Endpoints::imageBanners())["data"]);
        const auto packages = Records::parseList<PackageModel>(send(Endpoints::getPackages("DIA"))["data"]);
        QVERIFY(providers && categories && banners && packages);
        for (const auto &p : *providers)
            links << p.imageLink.value_or(QString()) << p.rechargeImageLink.value_or(QString());
        for (const auto &c : *categories)
            links << c.logoLink << c.logoLinkDark;
        for (const auto &b : *banners)
            links << b.imageLink;
        // Social media come as keys for the app's own marks, never as addresses to load.
        for (const auto &p : *packages)
            for (const QString &key : p.socialLogos)
                QVERIFY2(!key.contains(u':') && !key.contains(u'/'), qPrintable(key));
        // More than 20 links keeps the loop from passing over empty sample data.
        QVERIFY(links.size() > 20);
        QNetworkAccessManager nam;
        for (const QString &link : links) {
            // Each link must lie under the back office's /images/, arrive within Waits::patienceMs
            // as image/png, and decode to an image with positive width.
            QVERIFY2(link.startsWith(bo->baseUrl() + "/images/"), qPrintable(link));
            QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(link)));
            QSignalSpy done(reply, &QNetworkReply::finished);
            QVERIFY(done.wait(Waits::patienceMs));
            QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QString("image/png"));
            QVERIFY(QImage::fromData(reply->readAll()).width() > 0);
            // deleteLater frees the reply once control returns to the event loop.
            reply->deleteLater();
        }
    }

    // Without a token only sign-in, the maintenance probe and the update check answer.
    void tokenRules()
    {
        // Sign out by dropping the token.
        tokens.token.reset();
        QVERIFY(succeeded(send(Endpoints::maintenanceProbe())));
        QVERIFY(succeeded(send(Endpoints::checkUpdate())));
        const Json refused = send(Endpoints::rechargeHistory({}, {}, {}));
        QVERIFY(!succeeded(refused));
        QVERIFY(text(refused["message"]).contains("Unauthorized"));
    }
};

// Creates a QCoreApplication and runs each private slot, with init() before each one.
QTEST_GUILESS_MAIN(TestOfficeFlows)
#include "tst_office_flows.moc"
