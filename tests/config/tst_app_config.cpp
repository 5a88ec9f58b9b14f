/*
 * Tests the application's configuration loader: which base URLs isAllowedBaseUrl accepts, that
 * load reads an INI file named by TOVIX_CONFIG with environment variables overriding its keys, and
 * that a refused load keeps earlier values. init runs before each test, clearing the override
 * variables and deleting the file, so every test starts with neither.
 */
#include <QtTest>
#include <QSettings>
#include <QTemporaryDir>

#include "config/app_config.h"

class TestAppConfig : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    void clearEnvironment()
    {
        for (const char *name : {"TOVIX_API_BASE_URL", "TOVIX_APP_ID", "TOVIX_SERVER_KEY", "TOVIX_REST_API_KEY",
                                 "TOVIX_SUPPORT_NUMBER", "TOVIX_WEB_DOMAIN"})
            qunsetenv(name);
    }

private slots:
    void init()
    {
        clearEnvironment();
        // TOVIX_CONFIG is not in clearEnvironment's list; it is set here, to a file no earlier
        // test left behind.
        qputenv("TOVIX_CONFIG", dir.filePath("tovix.conf").toUtf8());
        QFile::remove(dir.filePath("tovix.conf"));
    }
    void cleanupTestCase() { clearEnvironment(); }

    void allowsHttpOnlyOnLoopback_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://bo.example.lk" << true;
        QTest::newRow("http remote") << "http://bo.example.lk" << false;
        QTest::newRow("http 127.x") << "http://127.0.0.9:8080" << true;
        QTest::newRow("http ::1") << "http://[::1]:8080" << true;
        QTest::newRow("http localhost") << "http://localhost:1234" << true;
        // The URL starts like a loopback address, but its host lies under example.lk, so a prefix
        // match must not pass it.
        QTest::newRow("http lookalike host") << "http://127.0.0.1.example.lk" << false;
        QTest::newRow("http private address") << "http://192.168.1.10" << false;
        QTest::newRow("other scheme") << "ftp://127.0.0.1" << false;
        QTest::newRow("no host") << "https://" << false;
    }
    void allowsHttpOnlyOnLoopback()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(AppConfig::isAllowedBaseUrl(url), allowed);
    }

    void readsTheFileAndLetsTheEnvironmentWin()
    {
        {
            // The inner scope destroys the QSettings, so its values reach the file before load
            // reads it.
            QSettings file(dir.filePath("tovix.conf"), QSettings::IniFormat);
            file.setValue("api_base_url", "https://bo.example.lk/");
            file.setValue("app_id", "111111111");
            file.setValue("server_key", "file-key");
            file.setValue("rest_api_key", "file-rest");
            file.setValue("web_domain", "example.lk");
        }
        qputenv("TOVIX_SERVER_KEY", "env-key");
        // An empty message means load accepted the configuration.
        QCOMPARE(AppConfig::load(), QString());
        // The trailing slash written to the file is dropped.
        QCOMPARE(AppConfig::apiBaseUrl(), QString("https://bo.example.lk"));
        QCOMPARE(AppConfig::appId(), QString("111111111"));
        // The environment's "env-key" wins over the file's "file-key".
        QCOMPARE(AppConfig::serverKey(), QString("env-key"));
        QCOMPARE(AppConfig::restApiKey(), QString("file-rest"));
        QCOMPARE(AppConfig::webDomain(), QString("example.lk"));
        QCOMPARE(AppConfig::whatsAppChatUrl(), QString("https://wa.me"));
    }

    void refusesWhatIsMissingOrUnsafe()
    {
        // A known configuration first, so the last comparison shows that both refused loads kept
        // it.
        AppConfig::set({"https://kept.example.lk", "1", "2", "3"});
        qputenv("TOVIX_API_BASE_URL", "http://bo.example.lk");
        qputenv("TOVIX_APP_ID", "1");
        qputenv("TOVIX_SERVER_KEY", "2");
        qputenv("TOVIX_REST_API_KEY", "3");
        QVERIFY(AppConfig::load().contains("https"));
        qputenv("TOVIX_API_BASE_URL", "http://127.0.0.1:9000");
        qunsetenv("TOVIX_REST_API_KEY");
        // Loopback http now passes the URL rule, so the refusal comes from the missing REST key.
        QVERIFY(AppConfig::load().contains("credentials"));
        // A refused configuration changes nothing.
        QCOMPARE(AppConfig::apiBaseUrl(), QString("https://kept.example.lk"));
    }
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_app_config.moc"
