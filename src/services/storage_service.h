#pragma once
#include "services/cache_store.h"
#include "services/preferences_store.h"
#include "services/secure_store.h"
#include "utils/json.h"

#include <QCoro/QCoroTask>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct SavedCredentials {
    std::optional<QString> username;
    std::optional<QString> password;
};

// All local persistence, each key by its kind: the preferences store (a plain preferences
// file with a mirror copy of every value in the secure store), the values that live in the
// secure store only (the sign-in token, the cached profile, the saved credentials), and the
// cache store of server data. Holds the two stores and nothing read from them: every read
// goes to the stores. No operation throws.
class StorageService {
public:
    StorageService() = delete;

    // The stores every call goes to, the cache store built on the preferences store. Null
    // stores restore the default ones; a test gives each case stores of its own.
    static void setStores(std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<CacheStore> cache);
    static std::shared_ptr<PreferencesStore> preferences();
    static std::shared_ptr<CacheStore> cache();

    // Where the current stores are. The preferences file defaults to
    // $TOVIX_PREFERENCES_FILE, else preferences.conf in the app's config folder; the secure
    // store to the system keychain under the service $TOVIX_KEYCHAIN_SERVICE, else "Tovix".
    // An empty path or a null store restores the default. Tests may give the file another
    // QSettings format.
    static void setPreferencesFile(const QString &path,
                                   QSettings::Format format = QSettings::IniFormat);
    static QString preferencesFile();
    // The folder of the cache files: $TOVIX_CACHE_DIR; else, beside a preferences file that
    // was set or named by the environment, "<its base name>-cache"; else "cache" in the
    // app's data folder.
    static QString cacheFolder();
    static void setSecureStore(std::shared_ptr<SecureStore> store);
    static std::shared_ptr<SecureStore> secureStore();

    // Every key the secure store can hold, which is what clearing it deletes.
    static QStringList knownSecureKeys();

    static QCoro::Task<std::optional<QString>> getToken();
    // The token as the secure store answers: found, absent, or failed (getToken reads a
    // failure as no token).
    static QCoro::Task<SecureResult> readTokenEntry();
    // Also sets the last activity time to now.
    static QCoro::Task<StorageStatus> saveToken(QString token);
    static QCoro::Task<bool> isLoggedIn();
    static QCoro::Task<StorageStatus> updateLastActive();
    // Milliseconds since the epoch.
    static QCoro::Task<std::optional<qint64>> getLastActive();

    static QCoro::Task<StorageStatus> setRememberMe(bool value);
    static QCoro::Task<bool> shouldRememberMe();

    static QCoro::Task<StorageStatus> saveCachedProfile(QString json);
    static QCoro::Task<std::optional<QString>> getCachedProfile();

    static QCoro::Task<StorageStatus> saveThemeMode(QString mode);
    static QCoro::Task<std::optional<QString>> getThemeMode();

    static QCoro::Task<StorageStatus> setBiometricEnabled(bool value);
    static QCoro::Task<bool> isBiometricEnabled();
    static QCoro::Task<StorageStatus> setOtpDetectionEnabled(bool value);
    static QCoro::Task<bool> isOtpDetectionEnabled();
    static QCoro::Task<StorageStatus> setPullToRefreshEnabled(bool value);
    static QCoro::Task<bool> isPullToRefreshEnabled();

    static QCoro::Task<StorageStatus> setLastSeenBuildNumber(int value);
    static QCoro::Task<int> getLastSeenBuildNumber();

    static QCoro::Task<StorageStatus> setPrinterConnectionType(QString value);
    static QCoro::Task<QString> getPrinterConnectionType();
    static QCoro::Task<StorageStatus> setPrinterPaperSize(QString value);
    static QCoro::Task<QString> getPrinterPaperSize();
    static QCoro::Task<StorageStatus> setPrinterWidthBytes(int value);
    // With nothing stored: 72 for the paper size "80mm", 48 for any other.
    static QCoro::Task<int> getPrinterWidthBytes(QString paperSize);
    static QCoro::Task<StorageStatus> setPrinterIp(QString value);
    static QCoro::Task<QString> getPrinterIp();
    static QCoro::Task<StorageStatus> setPrinterPort(int value);
    static QCoro::Task<int> getPrinterPort();

    // A failed write skips what remains and is told; the user name may then be stored alone.
    static QCoro::Task<StorageStatus> saveCredentials(QString username, QString password);
    // Both values come back as nothing when either read fails.
    static QCoro::Task<SavedCredentials> getSavedCredentials();
    static QCoro::Task<void> clearSavedCredentials();

    static constexpr qsizetype secureMirrorLimit = CacheStore::secureMirrorLimit;
    static constexpr qsizetype awayListSize = CacheStore::awayListSize;

    // Caches a JSON list whose items are all objects; anything else fails before any write.
    static QCoro::Task<StorageStatus> cacheData(QString name, Json items);
    // Caches records through their JSON form; see CacheStore::cacheData.
    template <std::ranges::input_range Records>
        requires CacheRecord<std::ranges::range_value_t<Records>>
    static QCoro::Task<StorageStatus> cacheData(QString name, const Records &records)
    {
        return cache()->cacheData(std::move(name), records);
    }
    // An object is cached; nothing (or JSON null) removes the entry from both stores.
    static QCoro::Task<StorageStatus> cacheMapData(QString name, std::optional<Json> object);
    // A text that changes whenever the entry's file is written or removed (empty: no file),
    // so a reader can tell the entry it read last from a newer one without reading it.
    static QString cacheVersion(const QString &name);
    // The cached list (a JSON array), or nothing when absent or not a list.
    static QCoro::Task<std::optional<Json>> getCachedData(QString name);
    // The cached list read as a stream into records, against `held`; see
    // CacheStore::getCachedRecords.
    template <typename Record>
    static QCoro::Task<CachedRecords<Record>> getCachedRecords(QString name, QList<Record> held = {})
    {
        return cache()->getCachedRecords<Record>(std::move(name), std::move(held));
    }
    static constexpr qsizetype awayReadSize = CacheStore::awayReadSize;
    // The cached object, or nothing when absent or not an object.
    static QCoro::Task<std::optional<Json>> getCachedMapData(QString name);

    // Logout: empties both stores and the cache but keeps the biometric and OTP autofill
    // flags, the theme and the saved credentials.
    static QCoro::Task<StorageStatus> clearAll();

private:
    static inline std::shared_ptr<PreferencesStore> s_preferences;
    static inline std::shared_ptr<CacheStore> s_cache;
};
