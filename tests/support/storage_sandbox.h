#pragma once
#include "services/secure_store.h"
#include "services/storage_service.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <optional>

class MemorySecureStore;

// Stores of its own for the life of one test, handed to what the test builds through
// storage(): a fresh preferences file in a temporary folder, the cache beside it, and a
// secure store: the real keychain under a service name no other test uses, or an in-memory
// store. Deletes what it stored when it goes. Also reads and writes the raw stores, to
// arrange and check them.
class StorageSandbox {
public:
    enum class Secure { Keychain, Memory };
    explicit StorageSandbox(Secure kind = Secure::Keychain);
    ~StorageSandbox();
    StorageSandbox(const StorageSandbox &) = delete;
    StorageSandbox &operator=(const StorageSandbox &) = delete;

    QString folder() const { return m_dir.path(); }
    QString preferencesFile() const { return m_prefsFile; }
    QString keychainService() const { return m_service; }
    std::shared_ptr<SecureStore> secure() const { return m_secure; }
    std::shared_ptr<PreferencesStore> preferencesStore() const { return m_preferences; }
    std::shared_ptr<CacheStore> cacheStore() const { return m_cache; }
    // The view over these stores that holders, pages and the root are given.
    const StorageService &storage() const { return m_storage; }
    // Null unless the sandbox runs on the in-memory store.
    std::shared_ptr<MemorySecureStore> memory() const { return m_memory; }

    // The preferences file, bypassing StorageService.
    std::optional<QString> pref(const QString &key) const;
    QStringList prefKeys() const;
    void setPref(const QString &key, const QVariant &value);
    QByteArray prefsFileBytes() const;

    // The cache files (one per cache name), bypassing StorageService.
    QString cacheFolder() const;
    std::optional<QString> cacheFile(const QString &name) const;
    void setCacheFile(const QString &name, const QString &text);
    QStringList cacheFiles() const;

    // The secure store, bypassing StorageService (waits for the answer).
    std::optional<QString> securedValue(const QString &key) const;
    void setSecured(const QString &key, const QString &value);
    void removeSecured(const QString &key);

    // Makes every write of the preferences file fail, or work again.
    void breakPreferences(bool broken);

private:
    static QString tempTemplate();

    QTemporaryDir m_dir{tempTemplate()};
    QString m_prefsFile;
    QString m_service;
    std::shared_ptr<SecureStore> m_secure;
    std::shared_ptr<MemorySecureStore> m_memory;
    std::shared_ptr<PreferencesStore> m_preferences;
    std::shared_ptr<CacheStore> m_cache;
    StorageService m_storage;
};
