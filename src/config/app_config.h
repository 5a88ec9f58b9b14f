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
    };
    static void set(const Values &values);
    static const Values &values();

    // https anywhere; http only on loopback hosts (127.0.0.0/8, ::1, localhost).
    static bool isAllowedBaseUrl(const QString &url);
};
