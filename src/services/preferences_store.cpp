#include "services/preferences_store.h"

#include "services/keychain_secure_store.h"
#include "utils/log.h"
#include "utils/private_files.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <limits>

namespace {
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

void logSecure(const char *what, const QString &key, const QString &error)
{
    qCInfo(lcServices).noquote() << QStringLiteral("Secure storage %1 error for %2: %3")
                             .arg(QLatin1String(what), key, error);
}
} // namespace

PreferencesStore::PreferencesStore(QString file, std::shared_ptr<SecureStore> secure)
    : m_file(std::move(file)), m_secure(std::move(secure))
{
}

void PreferencesStore::setFile(const QString &path, QSettings::Format format)
{
    m_file = path;
    m_format = path.isEmpty() ? QSettings::IniFormat : format;
}

QString PreferencesStore::chosenFile() const
{
    if (!m_file.isEmpty())
        return m_file;
    return qEnvironmentVariable("TOVIX_PREFERENCES_FILE");
}

QString PreferencesStore::file() const
{
    if (QString chosen = chosenFile(); !chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/preferences.conf");
}

void PreferencesStore::setSecure(std::shared_ptr<SecureStore> store)
{
    m_secure = std::move(store);
}

std::shared_ptr<SecureStore> PreferencesStore::secure()
{
    if (!m_secure) {
        QString service = qEnvironmentVariable("TOVIX_KEYCHAIN_SERVICE");
        if (service.isEmpty())
            service = QStringLiteral("Tovix");
        m_secure = std::make_shared<KeychainSecureStore>(service);
    }
    return m_secure;
}

QString PreferencesStore::flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// ---- the file

PreferencesStore::Settings::Settings(const PreferencesStore &store)
    : m_settings(store.file(), store.m_format)
{
}

// Values read from the file are texts; values written by this process may still be held
// with their own type.
std::optional<QString> PreferencesStore::Settings::text(const QString &key) const
{
    const QVariant v = m_settings.value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<bool> PreferencesStore::Settings::flag(const QString &key) const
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

std::optional<qint64> PreferencesStore::Settings::integer(const QString &key) const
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

QString PreferencesStore::Settings::set(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    return commit();
}

QString PreferencesStore::Settings::clear()
{
    m_settings.clear();
    return commit();
}

QString PreferencesStore::Settings::removeKeys(const QStringList &keys)
{
    for (const QString &key : keys)
        m_settings.remove(key);
    return commit();
}

QStringList PreferencesStore::Settings::keys() const
{
    return m_settings.allKeys();
}

QString PreferencesStore::Settings::commit()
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

// ---- readers and writers with the secure copy

QCoro::Task<std::optional<QString>> PreferencesStore::readString(QString key)
{
    const auto store = secure();
    if (const auto value = settings().text(key)) {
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
    settings().set(key, secure.value);
    co_return secure.value;
}

QCoro::Task<StorageStatus> PreferencesStore::writeString(QString key, QString value)
{
    if (QString error = settings().set(key, value); !error.isEmpty())
        co_return StorageStatus{error};
    const SecureResult written = co_await secure()->write(key, value);
    if (written.failed())
        logSecure("write", key, written.error);
    co_return StorageStatus{};
}

QCoro::Task<std::optional<qint64>> PreferencesStore::readInt(QString key)
{
    const auto store = secure();
    if (const auto value = settings().integer(key)) {
        const SecureResult mirror = co_await store->read(key);
        if (mirror.notFound())
            co_await store->write(key, QString::number(*value));
        co_return value;
    }
    const SecureResult secure = co_await store->read(key);
    if (!secure.ok())
        co_return std::nullopt;
    const auto value = parseInt(secure.value);
    if (!value || !settings().set(key, *value).isEmpty())
        co_return std::nullopt;
    co_return value;
}

QCoro::Task<bool> PreferencesStore::readFlag(QString key, bool fallback, bool mirrorHit)
{
    const auto store = secure();
    if (const auto value = settings().flag(key)) {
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
    if (!settings().set(key, value).isEmpty())
        co_return fallback;
    co_return value;
}

QCoro::Task<QString> PreferencesStore::readSetting(QString key, QString fallback)
{
    if (const auto value = settings().text(key))
        co_return *value;
    const SecureResult secure = co_await this->secure()->read(key);
    if (!secure.ok() || !settings().set(key, secure.value).isEmpty())
        co_return fallback;
    co_return secure.value;
}

QCoro::Task<int> PreferencesStore::readSettingInt(QString key, int fallback)
{
    if (const auto value = settings().integer(key)) {
        if (*value >= std::numeric_limits<int>::min() && *value <= std::numeric_limits<int>::max())
            co_return int(*value);
    }
    const SecureResult secure = co_await this->secure()->read(key);
    if (!secure.ok())
        co_return fallback;
    const auto value = parseSmallInt(secure.value);
    if (!value || !settings().set(key, *value).isEmpty())
        co_return fallback;
    co_return *value;
}

QCoro::Task<StorageStatus> PreferencesStore::writeBoth(QString key, QVariant value, QString secureText)
{
    if (QString error = settings().set(key, value); !error.isEmpty())
        co_return StorageStatus{error};
    co_await secure()->write(key, secureText);
    co_return StorageStatus{};
}
