#pragma once
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <optional>

// A self-signed certificate for 127.0.0.1 made at test time with the openssl tool.
// No client trusts it unless told to.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;

    // Nothing when openssl is missing or fails; error then says why.
    static std::optional<TestCertificate> generate(QString *error = nullptr);
};
