#include "services/storage_service.h"

#include "models/parse_rules.h"
#include "services/keychain_secure_store.h"
#include "utils/private_files.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>

#include "utils/background.h"
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <limits>
#include "utils/log.h"

namespace {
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
const QString kCachePrefix = QStringLiteral("cache_");

// The names the app caches under; the secure store cannot list its keys, so clearing it
// relies on knowing them.
const QStringList kCacheNames = {
    QStringLiteral("categories"), QStringLiteral("providers"), QStringLiteral("banners"),
    QStringLiteral("rechargeHistory"), QStringLiteral("notifications"),
    QStringLiteral("imageBanners"), QStringLiteral("fundHistory"), QStringLiteral("complaints"),
    QStringLiteral("uiSettings"), QStringLiteral("targetInfo"),
};

QString &preferencesOverride()
{
    static QString path;
    return path;
}

QString &cacheFolderOverride()
{
    static QString path;
    return path;
}

QSettings::Format &preferencesFormat()
{
    static QSettings::Format format = QSettings::IniFormat;
    return format;
}

std::shared_ptr<SecureStore> &secureOverride()
{
    static std::shared_ptr<SecureStore> store;
    return store;
}

QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

std::optional<qint64> parseInt(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<int> parseSmallInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// The preferences file. A fresh QSettings per call keeps nothing in memory between calls.
class Prefs {
public:
    Prefs() : m_settings(StorageService::preferencesFile(), preferencesFormat()) {}

    // A value of another kind counts as absent. Values read from the file are texts;
    // values written by this process may still be held with their own type.
    std::optional<QString> text(const QString &key) const
    {
        const QVariant v = m_settings.value(key);
        if (v.typeId() != QMetaType::QString)
            return std::nullopt;
        return v.toString();
    }

    std::optional<bool> flag(const QString &key) const
    {
        const QVariant v = m_settings.value(key);
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
        const auto t = text(key);
        if (t == QLatin1String("true"))
            return true;
        if (t == QLatin1String("false"))
            return false;
        return std::nullopt;
    }

    std::optional<qint64> integer(const QString &key) const
    {
        const QVariant v = m_settings.value(key);
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return v.toLongLong();
        case QMetaType::QString:
            return parseInt(v.toString());
        default:
            return std::nullopt;
        }
    }

    QString set(const QString &key, const QVariant &value)
    {
        m_settings.setValue(key, value);
        return commit();
    }

    QString remove(const QString &key)
    {
        m_settings.remove(key);
        return commit();
    }

    QString clear()
    {
        m_settings.clear();
        return commit();
    }

    QString removeKeys(const QStringList &keys)
    {
        for (const QString &key : keys)
            m_settings.remove(key);
        return commit();
    }

    QStringList keys() const { return m_settings.allKeys(); }

private:
    QString commit()
    {
        // The file holds customer numbers: its folder and the file are the user's alone.
        const QString file = m_settings.fileName();
        PrivateFiles::makeFolder(QFileInfo(file).absolutePath());
        m_settings.sync();
        switch (m_settings.status()) {
        case QSettings::NoError:
            PrivateFiles::restrictFile(file);
            return {};
        case QSettings::AccessError:
            return QStringLiteral("could not write the preferences file (access denied)");
        default: return QStringLiteral("could not write the preferences file (bad format)");
        }
    }

    QSettings m_settings;
};

void logSecure(const char *what, const QString &key, const QString &error)
{
    qCInfo(lcServices).noquote() << QStringLiteral("Secure storage %1 error for %2: %3")
                             .arg(QLatin1String(what), key, error);
}

std::optional<Json> decodeCache(const QByteArray &text)
{
    Json value = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

// ---- the cache files: one per cache name, owner-only, each replaced whole

const QString kCacheSuffix = QStringLiteral(".json");

// A name becomes a file name: letters, digits, "_" and "-" only, so no name reaches outside
// the folder.
bool isCacheName(const QString &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-');
        if (!plain)
            return false;
    }
    return true;
}

QString cacheFilePath(const QString &name)
{
    return StorageService::cacheFolder() + QLatin1Char('/') + name + kCacheSuffix;
}

// What a cache file is written from: its text handed over piece by piece to `out`.
using CacheFill = std::function<StorageStatus(const std::function<bool(const QByteArray &)> &out)>;

// Touches no static state: the worker thread runs it too, given the folder and the path.
QString fillCacheFile(const QString &folder, const QString &path, const QString &name, const CacheFill &fill)
{
    if (!PrivateFiles::makeFolder(folder))
        return QStringLiteral("could not create the cache folder");
    // Written beside the old file and renamed over it: a crash leaves the old entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("could not write the \"%1\" cache file").arg(name);
    file.setPermissions(PrivateFiles::fileMode);
    const StorageStatus filled = fill([&file](const QByteArray &piece) { return file.write(piece) == piece.size(); });
    if (!filled)
        return filled.error;
    if (!file.commit())
        return QStringLiteral("could not write the \"%1\" cache file").arg(name);
    return {};
}

QString writeCacheFile(const QString &name, const QByteArray &text)
{
    return fillCacheFile(StorageService::cacheFolder(), cacheFilePath(name), name,
                         [&text](const std::function<bool(const QByteArray &)> &out) {
                             return out(text) ? StorageStatus{} : StorageStatus{QStringLiteral("short write")};
                         });
}

// Cache files being written on the worker thread. While one is, every other cache write goes
// there too, behind it, so the last write asked for is the one that stays.
int awayWrites = 0;

struct AwayWrite {
    QString error;
    std::optional<QByteArray> text; // the whole text, when it is short enough for a secure copy
};

QCoro::Task<AwayWrite> writeCacheFileAway(QString name, CacheFill fill)
{
    ++awayWrites;
    // Made apart from the co_await: GCC 12 destroys a temporary in one twice.
    auto work = [folder = StorageService::cacheFolder(), path = cacheFilePath(name), name, fill = std::move(fill)] {
        AwayWrite out;
        QByteArray kept;
        bool keeping = true;
        out.error = fillCacheFile(folder, path, name, [&](const std::function<bool(const QByteArray &)> &write) {
            return fill([&](const QByteArray &piece) {
                if (keeping && kept.size() + piece.size() <= StorageService::secureMirrorLimit)
                    kept += piece;
                else
                    keeping = false;
                return write(piece);
            });
        });
        if (out.error.isEmpty() && keeping)
            out.text = std::move(kept);
        return out;
    };
    QCoro::Task<std::optional<AwayWrite>> writing = Background::run(std::move(work));
    std::optional<AwayWrite> written = co_await std::move(writing);
    --awayWrites;
    if (!written)
        co_return AwayWrite{QStringLiteral("could not write the \"%1\" cache file").arg(name), {}};
    co_return std::move(*written);
}

// Nothing when the file is absent or cannot be read.
std::optional<QByteArray> readCacheFile(const QString &name)
{
    QFile file(cacheFilePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return text;
}

QString removeCacheFile(const QString &name)
{
    QFile file(cacheFilePath(name));
    if (file.exists() && !file.remove())
        return QStringLiteral("could not remove the \"%1\" cache file").arg(name);
    return {};
}

// The names of the cache files present.
QStringList cacheFileNames()
{
    QStringList names;
    const QDir folder(StorageService::cacheFolder());
    for (const QString &file : folder.entryList({QLatin1Char('*') + kCacheSuffix}, QDir::Files)) {
        const QString name = file.chopped(kCacheSuffix.size());
        if (isCacheName(name))
            names << name;
    }
    return names;
}

// Earlier versions kept the cache in the preferences file as "cache_" keys, so every small
// read parsed every list. Each such key is moved into its file once, then removed from the
// preferences; the secure copies keep their keys and stay valid. A key whose file cannot be
// written stays where it is and is tried again at the next cache call.
void moveCacheOutOfPreferences()
{
    static QSet<QString> done;
    const QString prefsPath = StorageService::preferencesFile();
    if (done.contains(prefsPath))
        return;
    Prefs prefs;
    bool complete = true;
    QStringList moved;
    for (const QString &key : prefs.keys()) {
        if (!key.startsWith(kCachePrefix))
            continue;
        const QString name = key.mid(kCachePrefix.size());
        const std::optional<QString> text = prefs.text(key);
        if (!isCacheName(name) || !text)
            continue;
        // A file that is already there was written since: it is the newer entry.
        if (!QFileInfo::exists(cacheFilePath(name)) && !writeCacheFile(name, text->toUtf8()).isEmpty()) {
            complete = false;
            continue;
        }
        moved << key;
    }
    if (!moved.isEmpty() && !prefs.removeKeys(moved).isEmpty())
        complete = false;
    if (complete)
        done.insert(prefsPath);
}
} // namespace

void StorageService::setPreferencesFile(const QString &path, QSettings::Format format)
{
    preferencesOverride() = path;
    preferencesFormat() = path.isEmpty() ? QSettings::IniFormat : format;
}

QString StorageService::preferencesFile()
{
    if (!preferencesOverride().isEmpty())
        return preferencesOverride();
    const QString fromEnv = qEnvironmentVariable("TOVIX_PREFERENCES_FILE");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/preferences.conf");
}

void StorageService::setCacheFolder(const QString &path)
{
    cacheFolderOverride() = path;
}

QString StorageService::cacheFolder()
{
    if (!cacheFolderOverride().isEmpty())
        return cacheFolderOverride();
    const QString fromEnv = qEnvironmentVariable("TOVIX_CACHE_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // A preferences file of its own (a test, a second profile) gets a cache of its own.
    QString prefs = preferencesOverride();
    if (prefs.isEmpty())
        prefs = qEnvironmentVariable("TOVIX_PREFERENCES_FILE");
    if (!prefs.isEmpty()) {
        const QFileInfo info(prefs);
        return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-cache");
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/cache");
}

void StorageService::setSecureStore(std::shared_ptr<SecureStore> store)
{
    secureOverride() = std::move(store);
}

std::shared_ptr<SecureStore> StorageService::secureStore()
{
    if (!secureOverride()) {
        QString service = qEnvironmentVariable("TOVIX_KEYCHAIN_SERVICE");
        if (service.isEmpty())
            service = QStringLiteral("Tovix");
        secureOverride() = std::make_shared<KeychainSecureStore>(service);
    }
    return secureOverride();
}

QStringList StorageService::knownSecureKeys()
{
    QStringList keys = {
        kAuthToken, kLastActiveTime, kRememberMe, kProfileCache, kThemeMode,
        kBiometricEnabled, kOtpDetectionEnabled, kPullToRefreshEnabled, kLastSeenBuildNumber,
        kPrinterConnectionType, kPrinterPaperSize, kPrinterWidthBytes, kPrinterIpAddress,
        kPrinterPort, kSavedUsername, kSavedPassword,
    };
    for (const QString &name : kCacheNames)
        keys << kCachePrefix + name;
    return keys;
}

// ---- generic readers and writers

QCoro::Task<std::optional<QString>> StorageService::readString(QString key)
{
    const auto store = secureStore();
    if (const auto value = Prefs().text(key)) {
        const SecureResult mirror = co_await store->read(key);
        if (mirror.notFound())
            co_await store->write(key, *value);
        co_return value;
    }
    const SecureResult secure = co_await store->read(key);
    if (secure.failed()) {
        logSecure("read", key, secure.error);
        co_return std::nullopt;
    }
    if (secure.notFound())
        co_return std::nullopt;
    Prefs().set(key, secure.value);
    co_return secure.value;
}

QCoro::Task<StorageStatus> StorageService::writeString(QString key, QString value)
{
    if (QString error = Prefs().set(key, value); !error.isEmpty())
        co_return StorageStatus{error};
    const SecureResult secure = co_await secureStore()->write(key, value);
    if (secure.failed())
        logSecure("write", key, secure.error);
    co_return StorageStatus{};
}

QCoro::Task<std::optional<qint64>> StorageService::readInt(QString key)
{
    const auto store = secureStore();
    if (const auto value = Prefs().integer(key)) {
        const SecureResult mirror = co_await store->read(key);
        if (mirror.notFound())
            co_await store->write(key, QString::number(*value));
        co_return value;
    }
    const SecureResult secure = co_await store->read(key);
    if (!secure.ok())
        co_return std::nullopt;
    const auto value = parseInt(secure.value);
    if (!value || !Prefs().set(key, *value).isEmpty())
        co_return std::nullopt;
    co_return value;
}

QCoro::Task<bool> StorageService::readFlag(QString key, bool fallback, bool mirrorHit)
{
    const auto store = secureStore();
    if (const auto value = Prefs().flag(key)) {
        if (mirrorHit) {
            const SecureResult mirror = co_await store->read(key);
            if (mirror.notFound())
                co_await store->write(key, flagText(*value));
        }
        co_return *value;
    }
    const SecureResult secure = co_await store->read(key);
    if (!secure.ok())
        co_return fallback;
    const bool value = secure.value == QLatin1String("true");
    if (!Prefs().set(key, value).isEmpty())
        co_return fallback;
    co_return value;
}

QCoro::Task<QString> StorageService::readSetting(QString key, QString fallback)
{
    if (const auto value = Prefs().text(key))
        co_return *value;
    const SecureResult secure = co_await secureStore()->read(key);
    if (!secure.ok() || !Prefs().set(key, secure.value).isEmpty())
        co_return fallback;
    co_return secure.value;
}

QCoro::Task<int> StorageService::readSettingInt(QString key, int fallback)
{
    if (const auto value = Prefs().integer(key)) {
        if (*value >= std::numeric_limits<int>::min() && *value <= std::numeric_limits<int>::max())
            co_return int(*value);
    }
    const SecureResult secure = co_await secureStore()->read(key);
    if (!secure.ok())
        co_return fallback;
    const auto value = parseSmallInt(secure.value);
    if (!value || !Prefs().set(key, *value).isEmpty())
        co_return fallback;
    co_return *value;
}

QCoro::Task<StorageStatus> StorageService::writeBoth(QString key, QVariant prefsValue,
                                                     QString secureText)
{
    if (QString error = Prefs().set(key, prefsValue); !error.isEmpty())
        co_return StorageStatus{error};
    co_await secureStore()->write(key, secureText);
    co_return StorageStatus{};
}

// ---- sign-in

QCoro::Task<SecureResult> StorageService::readTokenEntry()
{
    co_return co_await secureStore()->read(kAuthToken);
}

QCoro::Task<std::optional<QString>> StorageService::getToken()
{
    const SecureResult secure = co_await readTokenEntry();
    if (!secure.ok())
        co_return std::nullopt;
    co_return secure.value;
}

QCoro::Task<StorageStatus> StorageService::saveToken(QString token)
{
    const SecureResult secure = co_await secureStore()->write(kAuthToken, token);
    if (secure.failed())
        co_return StorageStatus{QStringLiteral("could not store the sign-in token: ") + secure.error};
    co_return co_await updateLastActive();
}

QCoro::Task<bool> StorageService::isLoggedIn()
{
    const auto token = co_await getToken();
    co_return token && !token->isEmpty();
}

QCoro::Task<StorageStatus> StorageService::updateLastActive()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    co_return co_await writeBoth(kLastActiveTime, now, QString::number(now));
}

QCoro::Task<std::optional<qint64>> StorageService::getLastActive()
{
    co_return co_await readInt(kLastActiveTime);
}

QCoro::Task<StorageStatus> StorageService::setRememberMe(bool value)
{
    co_return co_await writeBoth(kRememberMe, value, flagText(value));
}

QCoro::Task<bool> StorageService::shouldRememberMe()
{
    co_return co_await readFlag(kRememberMe, true, true);
}

QCoro::Task<StorageStatus> StorageService::saveCachedProfile(QString json)
{
    const SecureResult secure = co_await secureStore()->write(kProfileCache, json);
    if (secure.failed())
        co_return StorageStatus{QStringLiteral("could not store the profile: ") + secure.error};
    co_return StorageStatus{};
}

QCoro::Task<std::optional<QString>> StorageService::getCachedProfile()
{
    const SecureResult secure = co_await secureStore()->read(kProfileCache);
    if (!secure.ok())
        co_return std::nullopt;
    co_return secure.value;
}

// ---- preferences

QCoro::Task<StorageStatus> StorageService::saveThemeMode(QString mode)
{
    co_return co_await writeString(kThemeMode, mode);
}

QCoro::Task<std::optional<QString>> StorageService::getThemeMode()
{
    co_return co_await readString(kThemeMode);
}

QCoro::Task<StorageStatus> StorageService::setBiometricEnabled(bool value)
{
    co_return co_await writeBoth(kBiometricEnabled, value, flagText(value));
}

QCoro::Task<bool> StorageService::isBiometricEnabled()
{
    co_return co_await readFlag(kBiometricEnabled, false, false);
}

QCoro::Task<StorageStatus> StorageService::setOtpDetectionEnabled(bool value)
{
    co_return co_await writeBoth(kOtpDetectionEnabled, value, flagText(value));
}

QCoro::Task<bool> StorageService::isOtpDetectionEnabled()
{
    co_return co_await readFlag(kOtpDetectionEnabled, true, false);
}

QCoro::Task<StorageStatus> StorageService::setPullToRefreshEnabled(bool value)
{
    co_return co_await writeBoth(kPullToRefreshEnabled, value, flagText(value));
}

QCoro::Task<bool> StorageService::isPullToRefreshEnabled()
{
    co_return co_await readFlag(kPullToRefreshEnabled, false, false);
}

QCoro::Task<StorageStatus> StorageService::setLastSeenBuildNumber(int value)
{
    co_return co_await writeBoth(kLastSeenBuildNumber, value, QString::number(value));
}

QCoro::Task<int> StorageService::getLastSeenBuildNumber()
{
    co_return co_await readSettingInt(kLastSeenBuildNumber, 0);
}

// ---- printer

QCoro::Task<StorageStatus> StorageService::setPrinterConnectionType(QString value)
{
    co_return co_await writeBoth(kPrinterConnectionType, value, value);
}

QCoro::Task<QString> StorageService::getPrinterConnectionType()
{
    co_return co_await readSetting(kPrinterConnectionType, QStringLiteral("spooler"));
}

QCoro::Task<StorageStatus> StorageService::setPrinterPaperSize(QString value)
{
    co_return co_await writeBoth(kPrinterPaperSize, value, value);
}

QCoro::Task<QString> StorageService::getPrinterPaperSize()
{
    co_return co_await readSetting(kPrinterPaperSize, QStringLiteral("58mm"));
}

QCoro::Task<StorageStatus> StorageService::setPrinterWidthBytes(int value)
{
    co_return co_await writeBoth(kPrinterWidthBytes, value, QString::number(value));
}

QCoro::Task<int> StorageService::getPrinterWidthBytes(QString paperSize)
{
    const int fallback = paperSize == QLatin1String("80mm") ? 72 : 48;
    co_return co_await readSettingInt(kPrinterWidthBytes, fallback);
}

QCoro::Task<StorageStatus> StorageService::setPrinterIp(QString value)
{
    co_return co_await writeBoth(kPrinterIpAddress, value, value);
}

QCoro::Task<QString> StorageService::getPrinterIp()
{
    co_return co_await readSetting(kPrinterIpAddress, QString(""));
}

QCoro::Task<StorageStatus> StorageService::setPrinterPort(int value)
{
    co_return co_await writeBoth(kPrinterPort, value, QString::number(value));
}

QCoro::Task<int> StorageService::getPrinterPort()
{
    co_return co_await readSettingInt(kPrinterPort, 9100);
}

// ---- saved credentials

QCoro::Task<StorageStatus> StorageService::saveCredentials(QString username, QString password)
{
    const auto store = secureStore();
    SecureResult written = co_await store->write(kSavedUsername, username);
    if (!written.failed())
        written = co_await store->write(kSavedPassword, password);
    if (written.failed())
        co_return StorageStatus{QStringLiteral("could not store the saved credentials: ") + written.error};
    co_return StorageStatus{};
}

QCoro::Task<SavedCredentials> StorageService::getSavedCredentials()
{
    const auto store = secureStore();
    const SecureResult username = co_await store->read(kSavedUsername);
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

QCoro::Task<void> StorageService::clearSavedCredentials()
{
    const auto store = secureStore();
    if ((co_await store->remove(kSavedUsername)).failed())
        co_return;
    co_await store->remove(kSavedPassword);
}

// ---- cache

StorageStatus StorageService::appendCacheItem(QByteArray &text, const QString &name, const Json &item)
{
    if (!item.is_object())
        return StorageStatus{QStringLiteral("an item of the \"%1\" cache has no JSON object form").arg(name)};
    // Written as null, such a value would come back as absent after a restart.
    if (!Records::hasJsonForm(item))
        return StorageStatus{QStringLiteral("an item of the \"%1\" cache holds a number JSON cannot write").arg(name)};
    text += QByteArray::fromStdString(item.dump(-1, ' ', false, Json::error_handler_t::replace));
    return {};
}

QCoro::Task<StorageStatus> StorageService::cacheData(QString name, Json items)
{
    if (!items.is_array())
        co_return StorageStatus{QStringLiteral("the \"%1\" cache takes a list").arg(name)};
    QByteArray text = "[";
    for (const Json &item : items) {
        if (text.size() > 1)
            text += ',';
        if (StorageStatus status = appendCacheItem(text, name, item); !status)
            co_return status;
    }
    text += ']';
    co_return co_await writeCacheText(std::move(name), std::move(text));
}

QCoro::Task<StorageStatus> StorageService::cacheMapData(QString name, std::optional<Json> object)
{
    moveCacheOutOfPreferences();
    if (!isCacheName(name))
        co_return StorageStatus{QStringLiteral("\"%1\" is not a cache name").arg(name)};
    if (!object || object->is_null()) {
        if (QString error = removeCacheFile(name); !error.isEmpty())
            co_return StorageStatus{error};
        co_await secureStore()->remove(kCachePrefix + name);
        co_return StorageStatus{};
    }
    if (!object->is_object())
        co_return StorageStatus{QStringLiteral("the \"%1\" cache takes an object").arg(name)};
    if (!Records::hasJsonForm(*object))
        co_return StorageStatus{QStringLiteral("the \"%1\" cache entry holds a number JSON cannot write").arg(name)};
    QByteArray text = QByteArray::fromStdString(object->dump(-1, ' ', false, Json::error_handler_t::replace));
    co_return co_await writeCacheText(std::move(name), std::move(text));
}

QCoro::Task<StorageStatus> StorageService::writeCacheAway(QString name, ListWriter write)
{
    moveCacheOutOfPreferences();
    if (!isCacheName(name))
        co_return StorageStatus{QStringLiteral("\"%1\" is not a cache name").arg(name)};
    // Made apart from the co_await: GCC 12 destroys a temporary in one twice.
    QCoro::Task<AwayWrite> writing = writeCacheFileAway(name, std::move(write));
    const AwayWrite written = co_await std::move(writing);
    if (!written.error.isEmpty())
        co_return StorageStatus{written.error};
    const auto store = secureStore();
    if (written.text)
        co_await store->write(kCachePrefix + name, QString::fromUtf8(*written.text));
    else
        co_await store->remove(kCachePrefix + name);
    co_return StorageStatus{};
}

QCoro::Task<StorageStatus> StorageService::writeCacheText(QString name, QByteArray text)
{
    moveCacheOutOfPreferences();
    if (!isCacheName(name))
        co_return StorageStatus{QStringLiteral("\"%1\" is not a cache name").arg(name)};
    if (awayWrites > 0) {
        // Behind the long list being written, not before it.
        CacheFill fill = [text](const std::function<bool(const QByteArray &)> &out) {
            return out(text) ? StorageStatus{} : StorageStatus{QStringLiteral("short write")};
        };
        QCoro::Task<AwayWrite> writing = writeCacheFileAway(name, std::move(fill));
        const AwayWrite written = co_await std::move(writing);
        if (!written.error.isEmpty())
            co_return StorageStatus{written.error};
    } else if (QString error = writeCacheFile(name, text); !error.isEmpty()) {
        co_return StorageStatus{error};
    }
    // A long list is kept in its file alone: the keychain is no place for megabytes, and an
    // older, shorter copy left there would come back in place of the newer list.
    const auto store = secureStore();
    if (text.size() <= secureMirrorLimit)
        co_await store->write(kCachePrefix + name, QString::fromUtf8(text));
    else
        co_await store->remove(kCachePrefix + name);
    co_return StorageStatus{};
}

QCoro::Task<std::optional<QByteArray>> StorageService::readCacheText(QString name)
{
    moveCacheOutOfPreferences();
    if (!isCacheName(name))
        co_return std::nullopt;
    if (auto text = readCacheFile(name))
        co_return text;
    const SecureResult secure = co_await secureStore()->read(kCachePrefix + name);
    if (!secure.ok())
        co_return std::nullopt;
    QByteArray text = secure.value.toUtf8();
    writeCacheFile(name, text); // a failed copy only costs the next read the same way
    co_return text;
}

QString StorageService::cacheVersion(const QString &name)
{
    moveCacheOutOfPreferences();
    if (!isCacheName(name))
        return {};
    // Every write replaces the file: its change time moves even when size and time collide.
    const QFileInfo file(cacheFilePath(name));
    if (!file.exists())
        return {};
    return QStringLiteral("%1:%2:%3")
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch())
        .arg(file.metadataChangeTime().toMSecsSinceEpoch());
}

QCoro::Task<std::optional<Json>> StorageService::getCachedData(QString name)
{
    const auto text = co_await readCacheText(std::move(name));
    if (!text)
        co_return std::nullopt;
    auto value = decodeCache(*text);
    if (!value || !value->is_array())
        co_return std::nullopt;
    co_return value;
}

QCoro::Task<std::optional<Json>> StorageService::getCachedMapData(QString name)
{
    const auto text = co_await readCacheText(std::move(name));
    if (!text)
        co_return std::nullopt;
    auto value = decodeCache(*text);
    if (!value || !value->is_object())
        co_return std::nullopt;
    co_return value;
}

// ---- logout

QCoro::Task<StorageStatus> StorageService::clearAll()
{
    // A cache file still being written would come back after the clearing.
    co_await Background::drain();
    const auto store = secureStore();
    moveCacheOutOfPreferences();
    std::optional<bool> biometric;
    std::optional<bool> otpDetection;
    std::optional<QString> theme;
    QStringList secureKeys = knownSecureKeys();
    const QStringList cacheFiles = cacheFileNames();
    for (const QString &name : cacheFiles) {
        if (!secureKeys.contains(kCachePrefix + name))
            secureKeys << kCachePrefix + name;
    }
    {
        const Prefs prefs;
        biometric = prefs.flag(kBiometricEnabled);
        otpDetection = prefs.flag(kOtpDetectionEnabled);
        theme = prefs.text(kThemeMode);
        // Cache entries under names beyond the known ones are found through the preferences.
        for (const QString &key : prefs.keys()) {
            if (key.startsWith(kCachePrefix) && !secureKeys.contains(key))
                secureKeys << key;
        }
    }

    std::optional<QString> username;
    std::optional<QString> password;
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
        Prefs prefs;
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
        if (QString error = removeCacheFile(name); !error.isEmpty() && prefsError.isEmpty())
            prefsError = error;
    }

    bool failed = false;
    for (const QString &key : secureKeys) {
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
    for (const auto &[key, value] : keep) {
        if (failed)
            break;
        failed = (co_await store->write(key, value)).failed();
    }
    co_return StorageStatus{prefsError};
}
