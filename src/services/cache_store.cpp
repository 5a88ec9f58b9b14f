#include "services/cache_store.h"

#include "models/parse_rules.h"
#include "utils/background.h"
#include "utils/file_writes.h"
#include "utils/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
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

std::optional<Json> decodeCache(const QByteArray &text)
{
    Json value = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

using Fill = std::function<StorageStatus(const std::function<bool(const QByteArray &)> &out)>;

Fill wholeText(QByteArray text)
{
    return [text = std::move(text)](const std::function<bool(const QByteArray &)> &out) {
        return out(text) ? StorageStatus{} : StorageStatus{QStringLiteral("short write")};
    };
}

QString cacheWriteError(const QString &name, FileWrites::Cause cause)
{
    return QStringLiteral("could not write the \"%1\" cache file (%2)").arg(name, FileWrites::causeText(cause));
}

// Touches no store: the worker thread runs it too, given the folder and the path.
QString fillCacheFile(const QString &folder, const QString &path, const QString &name, const Fill &fill)
{
    if (!PrivateFiles::makeFolder(folder))
        return QStringLiteral("could not create the cache folder");
    // Written beside the old file and renamed over it once it is on the disk: a crash or a
    // full disk leaves the old entry whole.
    StorageStatus filled;
    const FileWrites::Result written = FileWrites::replace(
        path,
        [&](QIODevice &file) {
            filled = fill([&file](const QByteArray &piece) { return file.write(piece) == piece.size(); });
            return filled.ok();
        },
        PrivateFiles::fileMode);
    if (written.cause == FileWrites::Cause::Refused && !filled)
        return filled.error;
    if (!written.ok())
        return cacheWriteError(name, written.cause);
    return {};
}
} // namespace

CacheStore::CacheStore(std::shared_ptr<PreferencesStore> preferences, QString folder)
    : m_preferences(std::move(preferences)), m_folder(std::move(folder))
{
}

QString CacheStore::folder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    const QString fromEnv = qEnvironmentVariable("TOVIX_CACHE_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // A preferences file of its own (a test, a second profile) gets a cache of its own.
    if (const QString prefs = m_preferences->chosenFile(); !prefs.isEmpty()) {
        const QFileInfo info(prefs);
        return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-cache");
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/cache");
}

// ---- the files

QString CacheStore::filePath(const QString &name) const
{
    return folder() + QLatin1Char('/') + name + kCacheSuffix;
}

QString CacheStore::writeFile(const QString &name, const QByteArray &text) const
{
    return fillCacheFile(folder(), filePath(name), name, wholeText(text));
}

QCoro::Task<CacheStore::AwayWrite> CacheStore::writeFileAway(QString name, ListWriter fill)
{
    const auto self = shared_from_this();
    ++m_awayWrites;
    // Made apart from the co_await: GCC 12 destroys a temporary in one twice.
    auto work = [dir = folder(), path = filePath(name), name, fill = std::move(fill)] {
        AwayWrite out;
        QByteArray kept;
        bool keeping = true;
        out.error = fillCacheFile(dir, path, name, [&](const std::function<bool(const QByteArray &)> &write) {
            return fill([&](const QByteArray &piece) {
                if (keeping && kept.size() + piece.size() <= secureMirrorLimit)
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
    --m_awayWrites;
    if (!written)
        co_return AwayWrite{QStringLiteral("could not write the \"%1\" cache file").arg(name), {}};
    co_return std::move(*written);
}

// Nothing when the file is absent or cannot be read.
std::optional<QByteArray> CacheStore::readFile(const QString &name) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return text;
}

QString CacheStore::removeFile(const QString &name) const
{
    QFile file(filePath(name));
    if (file.exists() && !file.remove())
        return QStringLiteral("could not remove the \"%1\" cache file").arg(name);
    return {};
}

QStringList CacheStore::fileNames() const
{
    QStringList names;
    const QDir dir(folder());
    for (const QString &file : dir.entryList({QLatin1Char('*') + kCacheSuffix}, QDir::Files)) {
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
void CacheStore::migrate()
{
    const QString prefsPath = m_preferences->file();
    if (m_migrated.contains(prefsPath))
        return;
    PreferencesStore::Settings prefs = m_preferences->settings();
    bool complete = true;
    QStringList moved;
    for (const QString &key : prefs.keys()) {
        if (!key.startsWith(prefix()))
            continue;
        const QString name = key.mid(prefix().size());
        const std::optional<QString> text = prefs.text(key);
        if (!isCacheName(name) || !text)
            continue;
        // A file that is already there was written since: it is the newer entry.
        if (!QFileInfo::exists(filePath(name)) && !writeFile(name, text->toUtf8()).isEmpty()) {
            complete = false;
            continue;
        }
        moved << key;
    }
    if (!moved.isEmpty() && !prefs.removeKeys(moved).isEmpty())
        complete = false;
    if (complete)
        m_migrated.insert(prefsPath);
}

// ---- the entries

StorageStatus CacheStore::appendItem(QByteArray &text, const QString &name, const Json &item)
{
    if (!item.is_object())
        return StorageStatus{QStringLiteral("an item of the \"%1\" cache has no JSON object form").arg(name)};
    // Written as null, such a value would come back as absent after a restart.
    if (!Records::hasJsonForm(item))
        return StorageStatus{QStringLiteral("an item of the \"%1\" cache holds a number JSON cannot write").arg(name)};
    text += QByteArray::fromStdString(item.dump(-1, ' ', false, Json::error_handler_t::replace));
    return {};
}

QCoro::Task<StorageStatus> CacheStore::cacheData(QString name, Json items)
{
    const auto self = shared_from_this();
    if (!items.is_array())
        co_return StorageStatus{QStringLiteral("the \"%1\" cache takes a list").arg(name)};
    QByteArray text = "[";
    for (const Json &item : items) {
        if (text.size() > 1)
            text += ',';
        if (StorageStatus status = appendItem(text, name, item); !status)
            co_return status;
    }
    text += ']';
    co_return co_await writeText(std::move(name), std::move(text));
}

QCoro::Task<StorageStatus> CacheStore::cacheMapData(QString name, std::optional<Json> object)
{
    const auto self = shared_from_this();
    migrate();
    if (!isCacheName(name))
        co_return StorageStatus{QStringLiteral("\"%1\" is not a cache name").arg(name)};
    if (!object || object->is_null()) {
        if (QString error = removeFile(name); !error.isEmpty())
            co_return StorageStatus{error};
        co_await m_preferences->secure()->remove(secureKey(name));
        co_return StorageStatus{};
    }
    if (!object->is_object())
        co_return StorageStatus{QStringLiteral("the \"%1\" cache takes an object").arg(name)};
    if (!Records::hasJsonForm(*object))
        co_return StorageStatus{QStringLiteral("the \"%1\" cache entry holds a number JSON cannot write").arg(name)};
    QByteArray text = QByteArray::fromStdString(object->dump(-1, ' ', false, Json::error_handler_t::replace));
    co_return co_await writeText(std::move(name), std::move(text));
}

QCoro::Task<StorageStatus> CacheStore::writeAway(QString name, ListWriter write)
{
    const auto self = shared_from_this();
    migrate();
    if (!isCacheName(name))
        co_return StorageStatus{QStringLiteral("\"%1\" is not a cache name").arg(name)};
    // Made apart from the co_await: GCC 12 destroys a temporary in one twice.
    QCoro::Task<AwayWrite> writing = writeFileAway(name, std::move(write));
    const AwayWrite written = co_await std::move(writing);
    if (!written.error.isEmpty())
        co_return StorageStatus{written.error};
    const auto store = m_preferences->secure();
    if (written.text)
        co_await store->write(secureKey(name), QString::fromUtf8(*written.text));
    else
        co_await store->remove(secureKey(name));
    co_return StorageStatus{};
}

QCoro::Task<StorageStatus> CacheStore::writeText(QString name, QByteArray text)
{
    const auto self = shared_from_this();
    migrate();
    if (!isCacheName(name))
        co_return StorageStatus{QStringLiteral("\"%1\" is not a cache name").arg(name)};
    if (m_awayWrites > 0) {
        // Behind the long list being written, not before it.
        QCoro::Task<AwayWrite> writing = writeFileAway(name, wholeText(text));
        const AwayWrite written = co_await std::move(writing);
        if (!written.error.isEmpty())
            co_return StorageStatus{written.error};
    } else if (QString error = writeFile(name, text); !error.isEmpty()) {
        co_return StorageStatus{error};
    }
    // A long list is kept in its file alone: the keychain is no place for megabytes, and an
    // older, shorter copy left there would come back in place of the newer list.
    const auto store = m_preferences->secure();
    if (text.size() <= secureMirrorLimit)
        co_await store->write(secureKey(name), QString::fromUtf8(text));
    else
        co_await store->remove(secureKey(name));
    co_return StorageStatus{};
}

QCoro::Task<std::optional<QByteArray>> CacheStore::readText(QString name)
{
    const auto self = shared_from_this();
    migrate();
    if (!isCacheName(name))
        co_return std::nullopt;
    if (auto text = readFile(name))
        co_return text;
    const SecureResult secure = co_await m_preferences->secure()->read(secureKey(name));
    if (!secure.ok())
        co_return std::nullopt;
    QByteArray text = secure.value.toUtf8();
    writeFile(name, text); // a failed copy only costs the next read the same way
    co_return text;
}

QString CacheStore::version(const QString &name)
{
    migrate();
    if (!isCacheName(name))
        return {};
    // Every write replaces the file: its change time moves even when size and time collide.
    const QFileInfo file(filePath(name));
    if (!file.exists())
        return {};
    return QStringLiteral("%1:%2:%3")
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch())
        .arg(file.metadataChangeTime().toMSecsSinceEpoch());
}

QCoro::Task<std::optional<Json>> CacheStore::getCachedData(QString name)
{
    const auto self = shared_from_this();
    const auto text = co_await readText(std::move(name));
    if (!text)
        co_return std::nullopt;
    auto value = decodeCache(*text);
    if (!value || !value->is_array())
        co_return std::nullopt;
    co_return value;
}

QCoro::Task<std::optional<Json>> CacheStore::getCachedMapData(QString name)
{
    const auto self = shared_from_this();
    const auto text = co_await readText(std::move(name));
    if (!text)
        co_return std::nullopt;
    auto value = decodeCache(*text);
    if (!value || !value->is_object())
        co_return std::nullopt;
    co_return value;
}
