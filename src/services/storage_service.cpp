/*
 * Implements StorageService as a thin typed view. Each setter and getter names a fixed key and
 * forwards to the preferences store, to the secure store behind it, or to the cache store.
 * Secure-store answers become StorageStatus texts or empty results. Coroutines copy the shared
 * store pointers into locals before their first co_await, so the stores outlive a view destroyed
 * mid-call. clearAll drains background cache writes, collects every secure key it can find and
 * saves the values logout keeps. It then wipes the preferences, the cache files and the secure
 * entries, and writes the kept values back.
 */
#include "services/storage_service.h"

#include "utils/background.h"

#include <QDateTime>

#include <utility>
#include <vector>

namespace {
// Values are found only under these exact names. Renaming one leaves old values unreadable, and
// every one must appear in knownSecureKeys for logout to remove it from the secure store.
const QString kAuthToken = QStringLiteral("auth_token");
const QString kLastActiveTime = QStringLiteral("last_active_time");
const QString kRememberMe = QStringLiteral("remember_me");
const QString kProfileCache = QStringLiteral("profile_cache");
const QString kThemeMode = QStringLiteral("app_theme_mode");
const QString kBiometricEnabled = QStringLiteral("biometric_enabled");
const QString kOtpDetectionEnabled = QStringLiteral("otp_detection_enabled");
const QString kPullToRefreshEnabled = QStringLiteral("pull_to_refresh_enabled");
const QString kLastSeenBuildNumber = QStringLiteral("last_seen_build_number");
const QString kPrinterConnectionType = QStringLiteral("printer_connection_type");
const QString kPrinterPaperSize = QStringLiteral("printer_paper_size");
const QString kPrinterWidthBytes = QStringLiteral("printer_width_bytes");
const QString kPrinterIpAddress = QStringLiteral("printer_ip_address");
const QString kPrinterPort = QStringLiteral("printer_port");
const QString kSavedUsername = QStringLiteral("saved_username");
const QString kSavedPassword = QStringLiteral("saved_password");

// The names the app caches under; the secure store cannot list its keys, so clearing it
// relies on knowing them.
const QStringList kCacheNames = {
    QStringLiteral("categories"), QStringLiteral("providers"), QStringLiteral("banners"),
    QStringLiteral("rechargeHistory"), QStringLiteral("notifications"),
    QStringLiteral("imageBanners"), QStringLiteral("fundHistory"), QStringLiteral("complaints"),
    QStringLiteral("uiSettings"), QStringLiteral("targetInfo"),
};

// clearAll and every writeBoth call take a flag's text from here, so a flag written back at logout
// has the same text form as one set normally.
QString flagText(bool value) { return PreferencesStore::flagText(value); }
} // namespace

// ---- the stores

StorageService::StorageService(std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<CacheStore> cache)
    : m_preferences(std::move(preferences)), m_cache(std::move(cache))
{
    // Only a missing cache store is filled in. With no preferences store the view stays null, and
    // both accessors assert.
    if (m_preferences && !m_cache)
        m_cache = std::make_shared<CacheStore>(m_preferences);
}

StorageService StorageService::atDefaultPlaces()
{
    return StorageService(std::make_shared<PreferencesStore>());
}

// Returns a reference to the member, so coroutines copy it into a local before waiting rather than
// holding onto the view.
const std::shared_ptr<PreferencesStore> &StorageService::preferences() const
{
    Q_ASSERT_X(m_preferences, "StorageService", "a view without stores");
    return m_preferences;
}

const std::shared_ptr<CacheStore> &StorageService::cache() const
{
    Q_ASSERT_X(m_cache, "StorageService", "a view without stores");
    return m_cache;
}

QString StorageService::preferencesFile() const
{
    return preferences()->file();
}

QString StorageService::cacheFolder() const
{
    return cache()->folder();
}

std::shared_ptr<SecureStore> StorageService::secureStore() const
{
    return preferences()->secure();
}

// The secure keys of the cache names come from CacheStore::secureKey. clearAll adds further keys
// found at run time among cache files and preference keys.
QStringList StorageService::knownSecureKeys()
{
    QStringList keys = {
        kAuthToken, kLastActiveTime, kRememberMe, kProfileCache, kThemeMode,
        kBiometricEnabled, kOtpDetectionEnabled, kPullToRefreshEnabled, kLastSeenBuildNumber,
        kPrinterConnectionType, kPrinterPaperSize, kPrinterWidthBytes, kPrinterIpAddress,
        kPrinterPort, kSavedUsername, kSavedPassword,
    };
    for (const QString &name : kCacheNames)
        keys << CacheStore::secureKey(name);
    return keys;
}

// ---- sign-in

QCoro::Task<SecureResult> StorageService::readTokenEntry() const
{
    co_return co_await secureStore()->read(kAuthToken);
}

QCoro::Task<std::optional<QString>> StorageService::getToken() const
{
    // NotFound and Failed both give nothing, so a store failure reads as no token. Callers that
    // must tell the two apart use readTokenEntry.
    const SecureResult secure = co_await readTokenEntry();
    if (!secure.ok())
        co_return std::nullopt;
    co_return secure.value;
}

QCoro::Task<StorageStatus> StorageService::saveToken(QString token) const
{
    // The view is copied, sharing its stores, because this coroutine calls updateLastActive after
    // waiting and must not touch a view that may be gone.
    const StorageService stores = *this;
    const SecureResult secure = co_await stores.secureStore()->write(kAuthToken, token);
    // A failed token write returns before the activity time is touched. Otherwise the result is
    // whatever updateLastActive reports.
    if (secure.failed())
        co_return StorageStatus{QStringLiteral("could not store the sign-in token: ") + secure.error};
    co_return co_await stores.updateLastActive();
}

QCoro::Task<bool> StorageService::isLoggedIn() const
{
    const auto token = co_await getToken();
    // An empty stored token counts as signed out, the same as no token.
    co_return token && !token->isEmpty();
}

QCoro::Task<StorageStatus> StorageService::updateLastActive() const
{
    // The same instant goes to the preferences file as a number and to the secure mirror as its
    // decimal text. Example: 1234 and "1234".
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto prefs = preferences();
    co_return co_await prefs->writeBoth(kLastActiveTime, now, QString::number(now));
}

QCoro::Task<std::optional<qint64>> StorageService::getLastActive() const
{
    const auto prefs = preferences();
    co_return co_await prefs->readInt(kLastActiveTime);
}

QCoro::Task<StorageStatus> StorageService::setRememberMe(bool value) const
{
    const auto prefs = preferences();
    co_return co_await prefs->writeBoth(kRememberMe, value, flagText(value));
}

QCoro::Task<bool> StorageService::shouldRememberMe() const
{
    const auto prefs = preferences();
    co_return co_await prefs->readFlag(kRememberMe, true, true);
}

QCoro::Task<StorageStatus> StorageService::saveCachedProfile(QString json) const
{
    // The profile lives only in the secure store, with no preferences copy. A NotFound answer
    // counts as success here.
    const SecureResult secure = co_await secureStore()->write(kProfileCache, json);
    if (secure.failed())
        co_return StorageStatus{QStringLiteral("could not store the profile: ") + secure.error};
    co_return StorageStatus{};
}

QCoro::Task<std::optional<QString>> StorageService::getCachedProfile() const
{
    const SecureResult secure = co_await secureStore()->read(kProfileCache);
    if (!secure.ok())
        co_return std::nullopt;
    co_return secure.value;
}

// ---- preferences

QCoro::Task<StorageStatus> StorageService::saveThemeMode(QString mode) const
{
    const auto prefs = preferences();
    co_return co_await prefs->writeString(kThemeMode, mode);
}

QCoro::Task<std::optional<QString>> StorageService::getThemeMode() const
{
    const auto prefs = preferences();
    co_return co_await prefs->readString(kThemeMode);
}

QCoro::Task<StorageStatus> StorageService::setBiometricEnabled(bool value) const
{
    const auto prefs = preferences();
    co_return co_await prefs->writeBoth(kBiometricEnabled, value, flagText(value));
}

QCoro::Task<bool> StorageService::isBiometricEnabled() const
{
    const auto prefs = preferences();
    co_return co_await prefs->readFlag(kBiometricEnabled, false, false);
}

QCoro::Task<StorageStatus> StorageService::setOtpDetectionEnabled(bool value) const
{
    const auto prefs = preferences();
    co_return co_await prefs->writeBoth(kOtpDetectionEnabled, value, flagText(value));
}

QCoro::Task<bool> StorageService::isOtpDetectionEnabled() const
{
    const auto prefs = preferences();
    co_return co_await prefs->readFlag(kOtpDetectionEnabled, true, false);
}

QCoro::Task<StorageStatus> StorageService::setPullToRefreshEnabled(bool value) const
{
    const auto prefs = preferences();
    co_return co_await prefs->writeBoth(kPullToRefreshEnabled, value, flagText(value));
}

QCoro::Task<bool> StorageService::isPullToRefreshEnabled() const
{
    const auto prefs = preferences();
    co_return co_await prefs->readFlag(kPullToRefreshEnabled, false, false);
}

QCoro::Task<StorageStatus> StorageService::setLastSeenBuildNumber(int value) const
{
    const auto prefs = preferences();
    co_return co_await prefs->writeBoth(kLastSeenBuildNumber, value, QString::number(value));
}

QCoro::Task<int> StorageService::getLastSeenBuildNumber() const
{
    const auto prefs = preferences();
    // With nothing stored the build number reads as 0.
    co_return co_await prefs->readSettingInt(kLastSeenBuildNumber, 0);
}

// ---- printer

QCoro::Task<StorageStatus> StorageService::setPrinterConnectionType(QString value) const
{
    const auto prefs = preferences();
    co_return co_await prefs->writeBoth(kPrinterConnectionType, value, value);
}

QCoro::Task<QString> StorageService::getPrinterConnectionType() const
{
    const auto prefs = preferences();
    co_return co_await prefs->readSetting(kPrinterConnectionType, QStringLiteral("spooler"));
}

QCoro::Task<StorageStatus> StorageService::setPrinterPaperSize(QString value) const
{
    const auto prefs = preferences();
    co_return co_await prefs->writeBoth(kPrinterPaperSize, value, value);
}

QCoro::Task<QString> StorageService::getPrinterPaperSize() const
{
    const auto prefs = preferences();
    co_return co_await prefs->readSetting(kPrinterPaperSize, QStringLiteral("58mm"));
}

QCoro::Task<StorageStatus> StorageService::setPrinterWidthBytes(int value) const
{
    const auto prefs = preferences();
    co_return co_await prefs->writeBoth(kPrinterWidthBytes, value, QString::number(value));
}

QCoro::Task<int> StorageService::getPrinterWidthBytes(QString paperSize) const
{
    // Example: "80mm" falls back to 72 bytes, and "58mm" or any other text to 48. A stored width
    // overrides both.
    const int fallback = paperSize == QLatin1String("80mm") ? 72 : 48;
    const auto prefs = preferences();
    co_return co_await prefs->readSettingInt(kPrinterWidthBytes, fallback);
}

QCoro::Task<StorageStatus> StorageService::setPrinterIp(QString value) const
{
    const auto prefs = preferences();
    co_return co_await prefs->writeBoth(kPrinterIpAddress, value, value);
}

QCoro::Task<QString> StorageService::getPrinterIp() const
{
    const auto prefs = preferences();
    co_return co_await prefs->readSetting(kPrinterIpAddress, QString(""));
}

QCoro::Task<StorageStatus> StorageService::setPrinterPort(int value) const
{
    const auto prefs = preferences();
    co_return co_await prefs->writeBoth(kPrinterPort, value, QString::number(value));
}

QCoro::Task<int> StorageService::getPrinterPort() const
{
    const auto prefs = preferences();
    co_return co_await prefs->readSettingInt(kPrinterPort, 9100);
}

// ---- saved credentials

QCoro::Task<StorageStatus> StorageService::saveCredentials(QString username, QString password) const
{
    const auto store = secureStore();
    // The password is written only if the user name write did not fail. If the password write then
    // fails, the user name stays stored alone and the returned error carries the password's
    // failure text.
    SecureResult written = co_await store->write(kSavedUsername, username);
    if (!written.failed())
        written = co_await store->write(kSavedPassword, password);
    if (written.failed())
        co_return StorageStatus{QStringLiteral("could not store the saved credentials: ") + written.error};
    co_return StorageStatus{};
}

QCoro::Task<SavedCredentials> StorageService::getSavedCredentials() const
{
    const auto store = secureStore();
    const SecureResult username = co_await store->read(kSavedUsername);
    // Only Failed aborts. An absent user name still lets the password be read, and each absent
    // value stays nothing in the result.
    if (username.failed())
        co_return SavedCredentials{};
    const SecureResult password = co_await store->read(kSavedPassword);
    if (password.failed())
        co_return SavedCredentials{};
    SavedCredentials result;
    if (username.ok())
        result.username = username.value;
    if (password.ok())
        result.password = password.value;
    co_return result;
}

QCoro::Task<void> StorageService::clearSavedCredentials() const
{
    const auto store = secureStore();
    // If removing the user name fails, the password is left in place. The result of the password
    // removal is not checked.
    if ((co_await store->remove(kSavedUsername)).failed())
        co_return;
    co_await store->remove(kSavedPassword);
}

// ---- cache

QCoro::Task<StorageStatus> StorageService::cacheData(QString name, Json items) const
{
    const auto store = cache();
    co_return co_await store->cacheData(std::move(name), std::move(items));
}

QCoro::Task<StorageStatus> StorageService::cacheMapData(QString name, std::optional<Json> object) const
{
    const auto store = cache();
    co_return co_await store->cacheMapData(std::move(name), std::move(object));
}

QString StorageService::cacheVersion(const QString &name) const
{
    // Not a coroutine: it answers at once from the cache store.
    return cache()->version(name);
}

QCoro::Task<std::optional<Json>> StorageService::getCachedData(QString name) const
{
    const auto store = cache();
    co_return co_await store->getCachedData(std::move(name));
}

QCoro::Task<std::optional<Json>> StorageService::getCachedMapData(QString name) const
{
    const auto store = cache();
    co_return co_await store->getCachedMapData(std::move(name));
}

// ---- logout

QCoro::Task<StorageStatus> StorageService::clearAll() const
{
    // All three stores are held in locals before the first wait, so the logout finishes even if
    // the view goes.
    const auto prefsStore = preferences();
    const auto cacheStore = cache();
    const auto store = prefsStore->secure();
    // A cache file still being written would come back after the clearing.
    co_await Background::drain();
    cacheStore->migrate();
    std::optional<bool> biometric;
    std::optional<bool> otpDetection;
    std::optional<QString> theme;
    QStringList secureKeys = knownSecureKeys();
    // Adds each cache file's secure key once, covering names beyond kCacheNames.
    const QStringList cacheFiles = cacheStore->fileNames();
    for (const QString &name : cacheFiles) {
        if (!secureKeys.contains(CacheStore::secureKey(name)))
            secureKeys << CacheStore::secureKey(name);
    }
    {
        // The settings object lives only in this block, so it is released before the secure-store
        // waits below.
        const PreferencesStore::Settings prefs = prefsStore->settings();
        // Values that come back as nothing here are not restored after the clearing.
        biometric = prefs.flag(kBiometricEnabled);
        otpDetection = prefs.flag(kOtpDetectionEnabled);
        theme = prefs.text(kThemeMode);
        // Cache entries under names beyond the known ones are found through the preferences.
        for (const QString &key : prefs.keys()) {
            if (key.startsWith(CacheStore::prefix()) && !secureKeys.contains(key))
                secureKeys << key;
        }
    }

    std::optional<QString> username;
    std::optional<QString> password;
    // A failed user-name read skips the password read, so neither credential is restored. An
    // absent user name still lets a stored password be kept.
    const SecureResult user = co_await store->read(kSavedUsername);
    if (!user.failed()) {
        if (user.ok())
            username = user.value;
        const SecureResult pass = co_await store->read(kSavedPassword);
        if (pass.ok())
            password = pass.value;
    }

    // A preferences failure is reported, but the secure store is still cleared: the
    // sign-in token lives there only.
    QString prefsError;
    {
        PreferencesStore::Settings prefs = prefsStore->settings();
        // Each restore runs only while no error has occurred, so the first preferences error is
        // the one returned.
        prefsError = prefs.clear();
        if (prefsError.isEmpty() && biometric)
            prefsError = prefs.set(kBiometricEnabled, *biometric);
        if (prefsError.isEmpty() && otpDetection)
            prefsError = prefs.set(kOtpDetectionEnabled, *otpDetection);
        if (prefsError.isEmpty() && theme)
            prefsError = prefs.set(kThemeMode, *theme);
    }
    // Every cache entry goes, whatever the preferences did: it holds the agent's histories.
    for (const QString &name : cacheFiles) {
        // Cache files are removed even after a preferences error, but a cache error is recorded
        // only when no earlier error exists.
        if (QString error = cacheStore->removeFile(name); !error.isEmpty() && prefsError.isEmpty())
            prefsError = error;
    }

    bool failed = false;
    for (const QString &key : secureKeys) {
        // Stops at the first failed removal. The kept values are then not written back either.
        if ((co_await store->remove(key)).failed()) {
            failed = true;
            break;
        }
    }
    std::vector<std::pair<QString, QString>> keep;
    if (biometric)
        keep.emplace_back(kBiometricEnabled, flagText(*biometric));
    if (otpDetection)
        keep.emplace_back(kOtpDetectionEnabled, flagText(*otpDetection));
    if (theme)
        keep.emplace_back(kThemeMode, *theme);
    if (username)
        keep.emplace_back(kSavedUsername, *username);
    if (password)
        keep.emplace_back(kSavedPassword, *password);
    // Written back in the order biometric, OTP, theme, user name, password, and a failed write
    // skips the rest. The returned status carries only the preferences or cache-file error, not
    // the outcome of the secure-store steps.
    for (const auto &[key, value] : keep) {
        if (failed)
            break;
        failed = (co_await store->write(key, value)).failed();
    }
    co_return StorageStatus{prefsError};
}
