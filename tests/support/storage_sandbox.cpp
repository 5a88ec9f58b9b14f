/*
 * Builds a throwaway storage stack per test: a secure store (in memory or the keychain under its
 * own service name), a preferences store on a file in the sandbox folder, a cache store over it
 * and a storage service over both. Helpers read and write the preferences file, cache files and
 * secure values directly, so tests can seed and inspect what the stores keep.
 */
#include "support/storage_sandbox.h"

#include "services/cache_store.h"
#include "services/keychain_secure_store.h"
#include "services/preferences_store.h"
#include "services/storage_service.h"
#include "support/memory_secure_store.h"

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

QString StorageSandbox::tempTemplate()
{
    // Memory-backed when the machine has it: every preferences write syncs to disk.
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/tovix-storage-XXXXXX");
}

StorageSandbox::StorageSandbox(Secure kind)
{
    m_prefsFile = m_dir.filePath(QStringLiteral("preferences.conf"));
    if (kind == Secure::Memory) {
        m_memory = std::make_shared<MemorySecureStore>();
        m_secure = m_memory;
    } else {
        // Process id plus a counter gives each keychain sandbox its own service name, so parallel
        // test processes and sandboxes in one process do not share entries.
        static int serial = 0;
        m_service = QStringLiteral("tovix-test-%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(++serial);
        m_secure = std::make_shared<KeychainSecureStore>(m_service);
    }
    // Built in dependency order: each store takes the one made before it.
    m_preferences = std::make_shared<PreferencesStore>(m_prefsFile, m_secure);
    m_cache = std::make_shared<CacheStore>(m_preferences);
    m_storage = StorageService(m_preferences, m_cache);
}

StorageSandbox::~StorageSandbox()
{
    // Only the keychain store outlives the process, so only it is emptied, key by key, waiting on
    // each removal.
    if (!m_memory) {
        for (const QString &key : StorageService::knownSecureKeys())
            QCoro::waitFor(m_secure->remove(key));
    }
}

std::optional<QString> StorageSandbox::pref(const QString &key) const
{
    const QSettings settings(m_prefsFile, QSettings::IniFormat);
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return std::nullopt;
    // Any stored type comes back as text; an int 3 reads as "3".
    return v.toString();
}

QStringList StorageSandbox::prefKeys() const
{
    return QSettings(m_prefsFile, QSettings::IniFormat).allKeys();
}

void StorageSandbox::setPref(const QString &key, const QVariant &value)
{
    QSettings settings(m_prefsFile, QSettings::IniFormat);
    // QSettings writes the value out when settings is destroyed at the end of this method.
    settings.setValue(key, value);
}

QByteArray StorageSandbox::prefsFileBytes() const
{
    QFile file(m_prefsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString StorageSandbox::cacheFolder() const
{
    // Where the cache store puts its files beside this preferences file.
    return m_dir.filePath(QStringLiteral("preferences-cache"));
}

std::optional<QString> StorageSandbox::cacheFile(const QString &name) const
{
    // A name such as orders maps to preferences-cache/orders.json in the sandbox folder.
    QFile file(cacheFolder() + QLatin1Char('/') + name + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

void StorageSandbox::setCacheFile(const QString &name, const QString &text)
{
    // Creates the folder first, as it may not exist yet; if the file cannot be opened, nothing is
    // written.
    QDir().mkpath(cacheFolder());
    QFile file(cacheFolder() + QLatin1Char('/') + name + QStringLiteral(".json"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

QStringList StorageSandbox::cacheFiles() const
{
    return QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

std::optional<QString> StorageSandbox::securedValue(const QString &key) const
{
    const SecureResult r = QCoro::waitFor(m_secure->read(key));
    // Any read that is not ok gives nullopt.
    if (!r.ok())
        return std::nullopt;
    return r.value;
}

void StorageSandbox::setSecured(const QString &key, const QString &value)
{
    QCoro::waitFor(m_secure->write(key, value));
}

void StorageSandbox::removeSecured(const QString &key)
{
    QCoro::waitFor(m_secure->remove(key));
}

void StorageSandbox::breakPreferences(bool broken)
{
    // A file where a folder should be: no write can succeed, whoever runs the test.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    if (broken) {
        QFile file(blocker);
        file.open(QIODevice::WriteOnly);
        // The path's parent is the plain file just created, so the preferences store cannot write
        // there; false points it back at the sandbox file.
        m_preferences->setFile(blocker + QStringLiteral("/preferences.conf"));
    } else {
        m_preferences->setFile(m_prefsFile);
    }
}
