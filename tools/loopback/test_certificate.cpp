/*
 * Makes a throwaway self-signed certificate by running the openssl command-line tool into a
 * temporary folder, then loads the key and the certificate into Qt objects. Each failure returns
 * nothing and, when an error string was passed, fills it with the reason.
 */
#include "test_certificate.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

std::optional<TestCertificate> TestCertificate::generate(QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<TestCertificate> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The folder and both PEM files are deleted when this returns; only the loaded objects
    // survive.
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QString keyPath = dir.filePath("key.pem");
    const QString certPath = dir.filePath("cert.pem");

    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                              "-nodes", "-keyout", keyPath, "-out", certPath, "-days", "2",
                              "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    // Waits up to 30 s; a timeout, a crash or a nonzero exit fails with the tool's merged output
    // as the reason.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0)
        return fail(QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAll()));

    QFile keyFile(keyPath);
    QFile certFile(certPath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("openssl wrote no files"));
    TestCertificate result;
    // Loaded as an EC key in PEM, which matches the key type asked of openssl.
    result.key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    const auto certs = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    if (result.key.isNull() || certs.isEmpty())
        return fail(QStringLiteral("the generated key or certificate does not load"));
    result.certificate = certs.first();
    return result;
}
