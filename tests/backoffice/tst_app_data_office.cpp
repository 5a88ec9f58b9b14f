// The app data holder against the local back office: a recharge shows at once as processing
// and is tracked to its final status; the sync, the history search and the packages fill
// the holder from the office's sample data.
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include "backoffice.h"
#include "config/app_config.h"
#include "providers/app_data_provider.h"
#include "services/api_service.h"
#include "services/endpoints.h"
#include "services/network_image_cache.h"
#include "services/token_source.h"
#include "support/storage_sandbox.h"

namespace {
const QString appId = QStringLiteral("482913570");
const QString serverKey = QStringLiteral("k+/=Base64Key");
const QString restApiKey = QStringLiteral("tvxk_0123456789abcdef0123456789abcdef01234567");

class Tokens : public TokenSource {
public:
    std::optional<QString> token;
    QCoro::Task<std::optional<QString>> readToken() override { co_return std::optional<QString>(token); }
};

QStringList routes(const TestServer &server)
{
    QStringList out;
    for (const ServerRequest &r : server.requests()) {
        QString route = r.queryValue("endpoint").value_or(QString());
        if (const auto action = r.queryValue("action"))
            route += '/' + *action;
        out.append(route);
    }
    return out;
}
} // namespace

class TestAppDataOffice : public QObject {
    Q_OBJECT

    std::unique_ptr<BackOffice> bo;
    std::unique_ptr<StorageSandbox> storage;
    Tokens tokens;
    ApiService api;
    QTemporaryDir imageDir;
    std::unique_ptr<NetworkImageCache> images;
    std::unique_ptr<AppDataProvider> provider;

private slots:
    void init()
    {
        storage = std::make_unique<StorageSandbox>(StorageSandbox::Secure::Memory);
        BackOfficeOptions o;
        o.credentials = {appId, serverKey, restApiKey};
        o.agentUsername = QStringLiteral("demo");
        o.agentPassword = QStringLiteral("s3cret pass");
        o.quiet = true;
        bo = std::make_unique<BackOffice>(o);
        QVERIFY(bo->listen());
        AppConfig::set({bo->baseUrl(), appId, serverKey, restApiKey});
        api.setTokenSource(&tokens);
        tokens.token.reset();
        const Json login = QCoro::waitFor(Endpoints::send(api, Endpoints::login("demo", "s3cret pass")));
        tokens.token = QString::fromStdString(login["data"]["token"].get<std::string>());
        images = std::make_unique<NetworkImageCache>(imageDir.path());

        AppDataOptions options;
        options.api = &api;
        options.images = images.get();
        options.heartbeatInterval = std::chrono::hours(1);
        options.jobPollInterval = std::chrono::milliseconds(30);
        provider = std::make_unique<AppDataProvider>(options);
        QTest::qWait(30);
        bo->server().clearRequests();
    }
    void cleanup()
    {
        provider.reset();
        bo.reset();
        storage.reset();
    }

    void syncFillsEveryList()
    {
        QVERIFY(QCoro::waitFor(provider->syncAll()).ok());
        QVERIFY(!provider->categories().isEmpty());
        QVERIFY(!provider->providers().isEmpty());
        QVERIFY(!provider->banners().isEmpty());
        QVERIFY(!provider->imageBanners().isEmpty());
        QVERIFY(!provider->rechargeHistory().isEmpty());
        QVERIFY(provider->uiSettings());
        QVERIFY(provider->targetInfo());
        for (const ServerRequest &r : bo->server().requests())
            QCOMPARE(r.queryValue("token"), tokens.token);

        // The office's own icons and banners land in the picture cache.
        QObject screen;
        QCoro::waitFor(provider->precacheAllIconsFuture(&screen));
        const ServiceProvider &first = provider->providers().first();
        QVERIFY(first.imageLink);
        QVERIFY(images->cachedImage(QUrl(*first.imageLink), QSize(200, 200)));
    }

    void rechargeIsProcessingAtOnceThenTrackedToItsFinalStatus_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("finalStatus");
        QTest::newRow("accepted by the operator") << "0771234567" << "success";
        QTest::newRow("refused by the operator") << "0771230000" << "failed";
    }
    void rechargeIsProcessingAtOnceThenTrackedToItsFinalStatus()
    {
        QFETCH(QString, number);
        QFETCH(QString, finalStatus);
        const Json reply = QCoro::waitFor(provider->submitRecharge(number, "DIA", 100));
        QCOMPARE(reply.value("success", false), true);
        const qint64 jobId = reply["data"]["jobId"].get<qint64>();
        const RechargeModel &top = provider->rechargeHistory().first();
        QCOMPARE(top.id, jobId);
        QCOMPARE(top.status, QString("processing"));
        QCOMPARE(top.phoneNo, number);

        QTRY_COMPARE(provider->rechargeHistory().first().status, finalStatus);
        QCOMPARE(provider->rechargeHistory().first().id, jobId);
        QTest::qWait(100);
        const QStringList log = routes(bo->server());
        QCOMPARE(log.first(), QString("recharge"));
        QCOMPARE(log.count("ai_handler/job_status"), 3); // the office's job ends on its third poll
        QCOMPARE(log.count("history"), 1);
        QCOMPARE(log.count("get_target"), 1);
        QVERIFY(!provider->isLoading());
    }

    void searchesAllAgentsAndFetchesPackages()
    {
        QCoro::waitFor(provider->searchGlobalHistory("0771", "DIA"));
        QVERIFY(bo->server().requests().isEmpty());
        QVERIFY(QCoro::waitFor(provider->searchGlobalHistory("07712", "DIA")).ok());
        QVERIFY(!provider->globalSearchResults().isEmpty());
        for (const RechargeModel &r : provider->globalSearchResults()) {
            QVERIFY(r.phoneNo.contains("07712"));
            QCOMPARE(r.provider.toUpper(), QString("DIA"));
        }

        QCoro::waitFor(provider->fetchPackages("DIA"));
        QVERIFY(!provider->packages().isEmpty());
        QCOMPARE(provider->packageCache().value("DIA"), provider->packages());
    }
};

QTEST_GUILESS_MAIN(TestAppDataOffice)
#include "tst_app_data_office.moc"
