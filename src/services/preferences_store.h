#pragma once
#include "services/secure_store.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// The outcome of a write whose failure the caller must see.
struct StorageStatus {
    QString error; // empty when the value was stored

    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

// The preferences file (QSettings) with a text copy of every value in the secure store, from
// which a read restores a lost preferences value. Holds where the stores are, nothing read
// from them: a fresh QSettings per call. No operation throws.
// The caller keeps the store alive until its coroutines end.
class PreferencesStore {
public:
    // An empty path restores the default file: $TOVIX_PREFERENCES_FILE, else
    // preferences.conf in the app's config folder. A null store restores the default: the
    // system keychain under the service $TOVIX_KEYCHAIN_SERVICE, else "Tovix".
    explicit PreferencesStore(QString file = {}, std::shared_ptr<SecureStore> secure = {});
    PreferencesStore(const PreferencesStore &) = delete;
    PreferencesStore &operator=(const PreferencesStore &) = delete;

    void setFile(const QString &path, QSettings::Format format = QSettings::IniFormat);
    QString file() const;
    // The file when it was set or named by the environment, else empty.
    QString chosenFile() const;
    void setSecure(std::shared_ptr<SecureStore> store);
    std::shared_ptr<SecureStore> secure();

    // One open view of the file. A value of another kind counts as absent.
    class Settings {
    public:
        explicit Settings(const PreferencesStore &store);
        std::optional<QString> text(const QString &key) const;
        std::optional<bool> flag(const QString &key) const;
        std::optional<qint64> integer(const QString &key) const;
        // These write the file at once; they answer an error text, empty on success.
        QString set(const QString &key, const QVariant &value);
        QString clear();
        QString removeKeys(const QStringList &keys);
        QStringList keys() const;

    private:
        // Writes every key of `values` as the whole new file, renamed over the old one only
        // once it reads back as written; an error text, empty on success.
        QString write(const QMap<QString, QVariant> &values);
        QMap<QString, QVariant> current();
        QString m_file;
        QSettings::Format m_format;
        QSettings m_settings; // read only: QSettings' own write can empty the file on a full disk
    };
    Settings settings() const { return Settings(*this); }

    // Reads fall back to the secure copy when the file has no value of the right kind and
    // put it back into the file; `mirror` hits copy a file value missing from the secure store.
    QCoro::Task<std::optional<QString>> readString(QString key);
    QCoro::Task<StorageStatus> writeString(QString key, QString value);
    QCoro::Task<std::optional<qint64>> readInt(QString key);
    QCoro::Task<bool> readFlag(QString key, bool fallback, bool mirrorHit);
    QCoro::Task<QString> readSetting(QString key, QString fallback);
    QCoro::Task<int> readSettingInt(QString key, int fallback);
    // The file's value, then the secure copy, whose failure is not the caller's.
    QCoro::Task<StorageStatus> writeBoth(QString key, QVariant value, QString secureText);

    static QString flagText(bool value);

private:
    QString m_file;
    QSettings::Format m_format = QSettings::IniFormat;
    std::shared_ptr<SecureStore> m_secure;
};
