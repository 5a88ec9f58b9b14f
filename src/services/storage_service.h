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
// cache store of server data. A typed view over two given stores, copied freely (copies share
// the stores); holds nothing read from them: every read goes to the stores. No operation
// throws.
class StorageService {
public:
    // No stores: a holder or page given this one was built wrong (a null view asserts on use).
    StorageService() = default;
    // A view over `preferences` and `cache`; a null cache store is made on `preferences`.
    explicit StorageService(std::shared_ptr<PreferencesStore> preferences,
                            std::shared_ptr<CacheStore> cache = {});
    // The app's stores at their default places (the folders must be named first).
    static StorageService atDefaultPlaces();

    bool isNull() const { return !m_preferences; }
    const std::shared_ptr<PreferencesStore> &preferences() const;
    const std::shared_ptr<CacheStore> &cache() const;

    // The preferences file: $TOVIX_PREFERENCES_FILE, else preferences.conf in the app's
    // config folder, unless the store was made on another.
    QString preferencesFile() const;
    // The folder of the cache files: $TOVIX_CACHE_DIR; else, beside a preferences file that
    // was set or named by the environment, "<its base name>-cache"; else "cache" in the
    // app's data folder.
    QString cacheFolder() const;
    std::shared_ptr<SecureStore> secureStore() const;

    // Every key the secure store can hold, which is what clearing it deletes.
    static QStringList knownSecureKeys();

    // Each call copies the stores it needs before it first waits: a view may go while its
    // calls still run.
    QCoro::Task<std::optional<QString>> getToken() const;
    // The token as the secure store answers: found, absent, or failed (getToken reads a
    // failure as no token).
    QCoro::Task<SecureResult> readTokenEntry() const;
    // Also sets the last activity time to now.
    QCoro::Task<StorageStatus> saveToken(QString token) const;
    QCoro::Task<bool> isLoggedIn() const;
    QCoro::Task<StorageStatus> updateLastActive() const;
    // Milliseconds since the epoch.
    QCoro::Task<std::optional<qint64>> getLastActive() const;

    QCoro::Task<StorageStatus> setRememberMe(bool value) const;
    QCoro::Task<bool> shouldRememberMe() const;

    QCoro::Task<StorageStatus> saveCachedProfile(QString json) const;
    QCoro::Task<std::optional<QString>> getCachedProfile() const;

    QCoro::Task<StorageStatus> saveThemeMode(QString mode) const;
    QCoro::Task<std::optional<QString>> getThemeMode() const;

    QCoro::Task<StorageStatus> setBiometricEnabled(bool value) const;
    QCoro::Task<bool> isBiometricEnabled() const;
    QCoro::Task<StorageStatus> setOtpDetectionEnabled(bool value) const;
    QCoro::Task<bool> isOtpDetectionEnabled() const;
    QCoro::Task<StorageStatus> setPullToRefreshEnabled(bool value) const;
    QCoro::Task<bool> isPullToRefreshEnabled() const;

    QCoro::Task<StorageStatus> setLastSeenBuildNumber(int value) const;
    QCoro::Task<int> getLastSeenBuildNumber() const;

    QCoro::Task<StorageStatus> setPrinterConnectionType(QString value) const;
    QCoro::Task<QString> getPrinterConnectionType() const;
    QCoro::Task<StorageStatus> setPrinterPaperSize(QString value) const;
    QCoro::Task<QString> getPrinterPaperSize() const;
    QCoro::Task<StorageStatus> setPrinterWidthBytes(int value) const;
    // With nothing stored: 72 for the paper size "80mm", 48 for any other.
    QCoro::Task<int> getPrinterWidthBytes(QString paperSize) const;
    QCoro::Task<StorageStatus> setPrinterIp(QString value) const;
    QCoro::Task<QString> getPrinterIp() const;
    QCoro::Task<StorageStatus> setPrinterPort(int value) const;
    QCoro::Task<int> getPrinterPort() const;

    // A failed write skips what remains and is told; the user name may then be stored alone.
    QCoro::Task<StorageStatus> saveCredentials(QString username, QString password) const;
    // Both values come back as nothing when either read fails.
    QCoro::Task<SavedCredentials> getSavedCredentials() const;
    QCoro::Task<void> clearSavedCredentials() const;

    static constexpr qsizetype secureMirrorLimit = CacheStore::secureMirrorLimit;
    static constexpr qsizetype awayListSize = CacheStore::awayListSize;

    // Caches a JSON list whose items are all objects; anything else fails before any write.
    QCoro::Task<StorageStatus> cacheData(QString name, Json items) const;
    // Caches records through their JSON form; see CacheStore::cacheData.
    template <std::ranges::input_range Records>
        requires CacheRecord<std::ranges::range_value_t<Records>>
    QCoro::Task<StorageStatus> cacheData(QString name, const Records &records) const
    {
        return cache()->cacheData(std::move(name), records);
    }
    // An object is cached; nothing (or JSON null) removes the entry from both stores.
    QCoro::Task<StorageStatus> cacheMapData(QString name, std::optional<Json> object) const;
    // A text that changes whenever the entry's file is written or removed (empty: no file),
    // so a reader can tell the entry it read last from a newer one without reading it.
    QString cacheVersion(const QString &name) const;
    // The cached list (a JSON array), or nothing when absent or not a list.
    QCoro::Task<std::optional<Json>> getCachedData(QString name) const;
    // The cached list read as a stream into records, against `held`; see
    // CacheStore::getCachedRecords.
    template <typename Record>
    QCoro::Task<CachedRecords<Record>> getCachedRecords(QString name, QList<Record> held = {}) const
    {
        return cache()->getCachedRecords<Record>(std::move(name), std::move(held));
    }
    // Begins reading a long cached list ahead of its reader; see CacheStore::readAhead.
    template <typename Record>
    void readCacheAhead(QString name) const
    {
        cache()->readAhead<Record>(std::move(name));
    }
    static constexpr qsizetype awayReadSize = CacheStore::awayReadSize;
    // The cached object, or nothing when absent or not an object.
    QCoro::Task<std::optional<Json>> getCachedMapData(QString name) const;

    // Logout: empties both stores and the cache but keeps the biometric and OTP autofill
    // flags, the theme and the saved credentials.
    QCoro::Task<StorageStatus> clearAll() const;

private:
    std::shared_ptr<PreferencesStore> m_preferences;
    std::shared_ptr<CacheStore> m_cache;
};
