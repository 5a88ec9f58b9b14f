// Sign-in by one-time password on the real executable: the code, the token and the
// credentials never reach the app's console, its files or the back office's request log.
#include <QtTest>

#include "e2e_harness.h"

using namespace E2e;

class OtpSecretsTest : public QObject {
    Q_OBJECT
private slots:
    void signsInByOtpAndKeepsTheCodeQuiet();
};

void OtpSecretsTest::signsInByOtpAndKeepsTheCodeQuiet()
{
    QTemporaryDir dir;
    dir.setAutoRemove(!qEnvironmentVariableIsSet("TOVIX_E2E_KEEP"));
    qInfo().noquote() << "run folder:" << dir.path();
    const Credentials credentials = Credentials::random();
    // Six digits no other value of the run is likely to hold.
    const QString code = QString::number(QRandomGenerator::system()->bounded(100000, 999999));
    XDisplay display(dir.path());
    QVERIFY(display.start());
    Office office(dir.path() + "/office", credentials);
    office.extraEnv.insert("TOVIX_DEMO_OTP", code);
    QVERIFY(office.start());
    App app(dir.path() + "/app", office, credentials, display.name());
    QVERIFY(app.start());

    QVERIFY(waitUntil([&] { return app.route() == "/login"; }));
    QVERIFY(app.type("phoneNumberInput", "0771234567"));
    QVERIFY(app.tap("requestOtpButton"));
    QVERIFY2(waitUntil([&] { return app.route() == "/otp"; }), qPrintable(app.toasts().join(" | ")));
    QCOMPARE(office.requestsTo("request_otp").size(), 1);
    QVERIFY(waitUntil([&] { return app.find("otpBox0").value("onScreen", false) && app.shown("otpBox0"); }));
    // The boxes move on by themselves; the last digit may already send the code.
    for (int i = 0; i < code.size() && app.route() == "/otp"; ++i)
        QVERIFY2(app.type("otpBox" + QString::number(i), code.mid(i, 1)), qPrintable(QString::number(i)));
    if (app.route() == "/otp")
        QVERIFY(app.tap("verifyButton"));
    QVERIFY2(waitUntil([&] { return app.route() == "/home"; }), qPrintable(app.toasts().join(" | ")));
    QVERIFY(waitUntil([&] { return !office.requestsTo("history").isEmpty(); }));
    const auto token = app.keychainValue("auth_token");
    QVERIFY(token && !token->isEmpty());
    app.stop();

    const QByteArray console = app.output();
    const QByteArray log = office.requestLog();
    QVERIFY(log.contains("endpoint=verify_otp"));
    for (const QByteArray &secret : {code.toUtf8(), token->toUtf8(), credentials.serverKey.toUtf8(),
                                     credentials.restApiKey.toUtf8()}) {
        QVERIFY2(!console.contains(secret), "a secret is on the app's console");
        QVERIFY2(!log.contains(secret), "a secret is in the request log");
        QVERIFY2(app.filesContaining(secret).isEmpty(), qPrintable(app.filesContaining(secret).join(", ")));
    }
    for (const QString &t : app.toasts())
        QVERIFY2(!t.contains(code) && !t.contains("server_key=") && !t.contains("app_id="), qPrintable(t));
}

QTEST_GUILESS_MAIN(OtpSecretsTest)
#include "tst_otp_secrets.moc"
