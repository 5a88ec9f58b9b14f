/*
 * Keeps preferences in a QSettings file and mirrors each value as text into a SecureStore, so a
 * value lost from the file can be restored from the secure copy. PreferencesStore holds only where
 * the two stores are, and every settings() call builds a fresh Settings view that opens the file
 * anew. Every write goes through Settings::write. It rebuilds the whole key map and writes it to a
 * temporary file under the file's lock. It then reads that file back and only afterwards renames
 * it over the old one. The coroutine readers look in the file first, then in the secure store, and
 * put a secure value they find back into the file.
 */
#include "services/preferences_store.h"

#include "services/keychain_secure_store.h"
#include "utils/file_writes.h"
#include "utils/log.h"
#include "utils/private_files.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>
#include <limits>

namespace {
// Parses base 10 over the whole text. Empty text, stray characters such as "12a" and values beyond
// qint64 all give nullopt rather than 0.
std::optional<qint64> parseInt(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// Works as parseInt does, but for int. For example, "3000000000" fails toInt and gives nullopt, so
// readSettingInt falls back instead of wrapping.
std::optional<int> parseSmallInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// Secure-store errors go only to the info log; no caller sees them.
void logSecure(const char *what, const QString &key, const QString &error)
{
    qCInfo(lcServices).noquote() << QStringLiteral("Secure storage %1 error for %2: %3")
                             .arg(QLatin1String(what), key, error);
}
} // namespace

// An empty file or a null store is kept as given; file() and secure() pick the defaults when they
// are asked.
PreferencesStore::PreferencesStore(QString file, std::shared_ptr<SecureStore> secure)
    : m_file(std::move(file)), m_secure(std::move(secure))
{
}

void PreferencesStore::setFile(const QString &path, QSettings::Format format)
{
    m_file = path;
    // With no path the default file is used, and it is always read as INI whatever format was
    // passed.
    m_format = path.isEmpty() ? QSettings::IniFormat : format;
}

QString PreferencesStore::chosenFile() const
{
    if (!m_file.isEmpty())
        return m_file;
    // The environment is read on every call, so a change takes effect at the next settings() view.
    return qEnvironmentVariable("TOVIX_PREFERENCES_FILE");
}

QString PreferencesStore::file() const
{
    if (QString chosen = chosenFile(); !chosen.isEmpty())
        return chosen;
    // This default file's folder may not exist yet; Settings::write creates it when it first
    // writes.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/preferences.conf");
}

void PreferencesStore::setSecure(std::shared_ptr<SecureStore> store)
{
    m_secure = std::move(store);
}

std::shared_ptr<SecureStore> PreferencesStore::secure()
{
    // The store is built once, on first use. Later changes to the environment are not seen unless
    // setSecure resets the store to null.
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
    : m_file(store.file()), m_format(store.m_format), m_settings(m_file, m_format)
{
}

// Values read from the file are texts; values written by this process may still be held
// with their own type.
std::optional<QString> PreferencesStore::Settings::text(const QString &key) const
{
    const QVariant v = m_settings.value(key);
    // Anything but a QString, such as a list, counts as absent.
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
    // Only the exact texts "true" and "false" count; "1" or "True" are absent.
    if (t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<qint64> PreferencesStore::Settings::integer(const QString &key) const
{
    const QVariant v = m_settings.value(key);
    // Numbers held as Int or LongLong are taken as they are, and text is parsed. Any other type,
    // such as a double, counts as absent.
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
    // Each change rewrites the whole file from a freshly synced copy of all keys. That keeps any
    // key another process wrote since this view was opened.
    QMap<QString, QVariant> values = current();
    values.insert(key, value);
    return write(values);
}

QString PreferencesStore::Settings::clear()
{
    // Writes an empty map, replacing the file with one that holds no keys, still under the lock
    // and the read-back check.
    return write({});
}

QString PreferencesStore::Settings::removeKeys(const QStringList &keys)
{
    QMap<QString, QVariant> values = current();
    for (const QString &key : keys) {
        // As QSettings::remove: the key and every key in its group.
        values.removeIf([&key](const auto &entry) {
            // The '/' keeps siblings apart: removing "printer" drops "printer" and "printer/port"
            // but keeps "printerName".
            return entry.key() == key || entry.key().startsWith(key + QLatin1Char('/'));
        });
    }
    return write(values);
}

QStringList PreferencesStore::Settings::keys() const
{
    return m_settings.allKeys();
}

QMap<QString, QVariant> PreferencesStore::Settings::current()
{
    // Written meanwhile by another view or process: read again.
    m_settings.sync();
    QMap<QString, QVariant> values;
    for (const QString &key : m_settings.allKeys())
        values.insert(key, m_settings.value(key));
    return values;
}

namespace {
// A value as the file holds it: what QSettings reads back is text for what it was given as a
// flag or a number.
QString writtenForm(const QVariant &value)
{
    // A list becomes its items joined by a NUL character, so ["a,b"] and ["a","b"] still compare
    // as different.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QChar(0));
    return value.toString();
}

bool holds(const QSettings &file, const QMap<QString, QVariant> &values)
{
    const QStringList keys = file.allKeys();
    // The read-back counts only if it has exactly the written keys, no more and no fewer, each in
    // the same written form.
    if (keys.size() != values.size())
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!file.contains(it.key()) || writtenForm(file.value(it.key())) != writtenForm(it.value()))
            return false;
    }
    return true;
}

// Roughly what the file of `values` takes on the disk.
qint64 sizeOf(const QMap<QString, QVariant> &values)
{
    // This is an estimate to ask the disk about, not an exact size. It is 64 bytes plus, per key,
    // the key's length, twice the value's UTF-8 bytes and 8. Key "a" with value "xy" gives 64 + 1
    // + 4 + 8 = 77.
    qint64 size = 64;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        size += it.key().size() + writtenForm(it.value()).toUtf8().size() * 2 + 8;
    return size;
}

QString preferencesError(FileWrites::Cause cause)
{
    // Only a full disk and denied access are named in the text; every other cause gives the bare
    // message.
    if (cause == FileWrites::Cause::DiskFull || cause == FileWrites::Cause::AccessDenied)
        return QStringLiteral("could not write the preferences file (%1)").arg(FileWrites::causeText(cause));
    return QStringLiteral("could not write the preferences file");
}

std::filesystem::path nativePath(const QString &path)
{
    // Goes through QFile::encodeName so that std::filesystem gets the same bytes Qt uses to open
    // the file.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Makes what a fresh QSettings of this process reads of `file` the new file: QSettings keeps
// what it read per file and reads again only when the size or the time (in milliseconds)
// changed, so a new file of the old size written within the same millisecond is made a
// millisecond newer.
void markNewer(const QString &file, qint64 oldSize, const QDateTime &oldTime)
{
    const QFileInfo info(file);
    // Nothing is done when the file is new (old size -1, no old time) or when its size or time
    // already differ.
    if (info.size() != oldSize || !oldTime.isValid() || info.lastModified() != oldTime)
        return;
    QFile touched(file);
    if (touched.open(QIODevice::ReadOnly))
        touched.setFileTime(oldTime.addMSecs(1), QFileDevice::FileModificationTime);
}
} // namespace

QString PreferencesStore::Settings::write(const QMap<QString, QVariant> &values)
{
    // The file holds customer numbers: its folder and the file are the user's alone.
    const QString folder = QFileInfo(m_file).absolutePath();
    // Fails early if the folder cannot be made. The folder's parent is then probed with one byte
    // to tell a full disk from denied access.
    if (!PrivateFiles::makeFolder(folder))
        return preferencesError(FileWrites::probe(QFileInfo(folder).absolutePath(), 1));
    if (QFileInfo::exists(m_file) && !QFileInfo(m_file).isWritable())
        return preferencesError(FileWrites::Cause::AccessDenied);
    // The lock QSettings takes for this file, so another process writing it waits.
    QLockFile lock(m_file + QStringLiteral(".lock"));
    // Waits up to five seconds for another writer. A permission error on the lock file means
    // access is denied; any other failure is probed against the folder with the estimated size.
    if (!lock.tryLock(5000)) {
        if (lock.error() == QLockFile::PermissionError)
            return preferencesError(FileWrites::Cause::AccessDenied);
        return preferencesError(FileWrites::probe(folder, sizeOf(values)));
    }
    // Re-reads under the lock so that the format check and the old size and time below see the
    // file as it is now.
    m_settings.sync();
    // A file QSettings cannot read is not replaced by the part of it that it read.
    if (m_settings.status() == QSettings::FormatError)
        return QStringLiteral("could not write the preferences file (bad format)");
    const QFileInfo before(m_file);
    // Kept for markNewer; -1 never matches a real size.
    const qint64 oldSize = before.exists() ? before.size() : -1;
    const QDateTime oldTime = before.exists() ? before.lastModified() : QDateTime();

    // QSettings writes the new file beside the old one under a name of its own; it is read
    // back under a second name no QSettings of this process has seen, so that what is read is
    // the disk's, then renamed over the old file.
    QTemporaryFile reserve(m_file + QStringLiteral(".XXXXXX"));
    // The file must outlive this object, because QSettings writes under its name after it is
    // closed; the scope guard below removes it.
    reserve.setAutoRemove(false);
    // Cleared so that causeOf sees only what this open set.
    errno = 0;
    if (!reserve.open())
        return preferencesError(FileWrites::causeOf(reserve.error(), errno));
    const QString written = reserve.fileName();
    reserve.close();
    const QString checked = written + QStringLiteral(".new");
    // Runs on every return, success included. After both renames neither name exists any more, so
    // nothing is removed then.
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(written);
        QFile::remove(checked);
    });
    bool whole = false;
    {
        // The block ends this QSettings before the file is checked and renamed, so none of its
        // writing is still pending.
        QSettings out(written, m_format);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            out.setValue(it.key(), it.value());
        out.sync();
        if (out.status() == QSettings::FormatError)
            return QStringLiteral("could not write the preferences file (bad format)");
        // Any status other than NoError leaves whole false, and the new file is never used.
        whole = out.status() == QSettings::NoError;
    }
    if (const std::optional<qint64> room = FileWrites::testRoomFor(written); room && QFileInfo(written).size() > *room)
        QFile::resize(written, *room); // as a full disk cuts it
    std::error_code error;
    if (whole) {
        std::filesystem::rename(nativePath(written), nativePath(checked), error);
        // Reads back through a fresh QSettings under a name this process has not opened, so the
        // disk's content is compared, not a cache.
        whole = !error && holds(QSettings(checked, m_format), values);
    }
    if (!whole)
        return preferencesError(error ? FileWrites::causeOf(error) : FileWrites::probe(folder, sizeOf(values)));
    // std::filesystem::rename replaces an existing file at the destination, so the old file is
    // swapped out in one step.
    std::filesystem::rename(nativePath(checked), nativePath(m_file), error);
    if (error)
        return preferencesError(FileWrites::causeOf(error));
    // Done before the sync below, so that this view and any new QSettings re-read the new content.
    markNewer(m_file, oldSize, oldTime);
    PrivateFiles::restrictFile(m_file);
    m_settings.sync();
    return {};
}

// ---- readers and writers with the secure copy

QCoro::Task<std::optional<QString>> PreferencesStore::readString(QString key)
{
    // The store is held for the whole coroutine, so a setSecure call while it waits does not free
    // it.
    const auto store = secure();
    // A file value wins. The secure store is read only to fill in a missing copy, and errors on
    // that side are ignored.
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
    // The value is put back into the file; a failed file write is ignored here and the value is
    // still returned.
    settings().set(key, secure.value);
    co_return secure.value;
}

QCoro::Task<StorageStatus> PreferencesStore::writeString(QString key, QString value)
{
    // The file is written first. If that fails, the secure copy is left as it was and the error is
    // returned.
    if (QString error = settings().set(key, value); !error.isEmpty())
        co_return StorageStatus{error};
    const SecureResult written = co_await secure()->write(key, value);
    // A failure here is only logged, and the status stays successful.
    if (written.failed())
        logSecure("write", key, written.error);
    co_return StorageStatus{};
}

QCoro::Task<std::optional<qint64>> PreferencesStore::readInt(QString key)
{
    const auto store = secure();
    if (const auto value = settings().integer(key)) {
        const SecureResult mirror = co_await store->read(key);
        // The copy is decimal text, e.g. 42 becomes "42".
        if (mirror.notFound())
            co_await store->write(key, QString::number(*value));
        co_return value;
    }
    const SecureResult secure = co_await store->read(key);
    // A failed read and a missing value both give nullopt, with nothing logged.
    if (!secure.ok())
        co_return std::nullopt;
    const auto value = parseInt(secure.value);
    // Unlike readString, this gives nullopt if the secure value cannot be parsed or cannot be put
    // back into the file.
    if (!value || !settings().set(key, *value).isEmpty())
        co_return std::nullopt;
    co_return value;
}

QCoro::Task<bool> PreferencesStore::readFlag(QString key, bool fallback, bool mirrorHit)
{
    const auto store = secure();
    if (const auto value = settings().flag(key)) {
        // Without mirrorHit, a file hit costs no secure read.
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
    // Any text other than exactly "true", such as "yes" or "1", restores as false.
    const bool value = secure.value == QLatin1String("true");
    if (!settings().set(key, value).isEmpty())
        co_return fallback;
    co_return value;
}

QCoro::Task<QString> PreferencesStore::readSetting(QString key, QString fallback)
{
    // A value found in the file is not mirrored here.
    if (const auto value = settings().text(key))
        co_return *value;
    const SecureResult secure = co_await this->secure()->read(key);
    // A missing or failed secure value and a failed restore all give the fallback.
    if (!secure.ok() || !settings().set(key, secure.value).isEmpty())
        co_return fallback;
    co_return secure.value;
}

QCoro::Task<int> PreferencesStore::readSettingInt(QString key, int fallback)
{
    if (const auto value = settings().integer(key)) {
        // A file value outside int, such as 3000000000, is passed over and the secure copy is
        // tried instead.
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
    // The file's value keeps its own type. secureText is what the secure store gets, for instance
    // flagText for a bool.
    if (QString error = settings().set(key, value); !error.isEmpty())
        co_return StorageStatus{error};
    // The result, failed or not, is dropped without logging.
    co_await secure()->write(key, secureText);
    co_return StorageStatus{};
}
