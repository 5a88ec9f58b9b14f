#pragma once
#include <QString>

// Settings supplied at start: read from a configuration file, overridden by environment
// variables. Never compiled in, never stored by StorageService, never logged or shown.
class AppConfig {
public:
    // Scheme and host of the back-office server, without path.
    static QString apiBaseUrl();
    static QString appId();
    static QString serverKey();
    static QString restApiKey();
    // Support number for the maintenance page when the server names none:
    // digits with the country code, without "+".
    static QString supportNumber();
    // WhatsApp's click-to-chat address, without a trailing "/".
    static QString whatsAppChatUrl();
    // Host names of the electricity and water boards' portals.
    static QString electricityPortalHost();
    static QString waterPortalHost();
    // The service's web domain printed on receipts.
    static QString webDomain();

    // Reads the file named by TOVIX_CONFIG (or the default location) and the
    // TOVIX_* environment variables. Returns an empty text on success, otherwise
    // a message for the agent that says what is wrong.
    static QString load();

    // Replaces every value at once (tests and tools).
    struct Values {
        QString apiBaseUrl;
        QString appId;
        QString serverKey;
        QString restApiKey;
        QString supportNumber = QStringLiteral("94112345678");
        QString whatsAppChatUrl = QStringLiteral("https://wa.me");
        QString electricityPortalHost;
        QString waterPortalHost;
        QString webDomain = QStringLiteral("tovix.lk");
    };
    static void set(const Values &values);
    static const Values &values();

    // https anywhere; http only on loopback hosts (127.0.0.0/8, ::1, localhost).
    static bool isAllowedBaseUrl(const QString &url);
};
