#include "services/cache_store.h"

#include "models/parse_rules.h"
#include "utils/background.h"
#include "utils/detached_task.h"
#include "utils/file_writes.h"
#include "utils/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#endif
#include <vector>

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

// One range of an open file as one block, with a text before and after it, so a slice of a
// list reads as a list of its own; the block reader takes it at once. Nothing when the range
// cannot be read whole. Reads by position: the slices of one file are read side by side.
// `to` < 0: to the end of the file.
std::optional<std::string> readRange(int fd, qint64 from, qint64 to, const char *before, const char *after)
{
    std::string block(before);
    const size_t head = block.size();
    if (to >= 0)
        block.resize(head + size_t(std::max<qint64>(0, to - from)));
    size_t filled = head;
    for (;;) {
        if (to < 0 && block.size() - filled < 64 * 1024)
            block.resize(std::max(block.size() * 2, filled + 1024 * 1024));
        const size_t room = block.size() - filled;
        if (room == 0)
            break;
        const ssize_t read = ::pread(fd, block.data() + filled, room, from + qint64(filled - head));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return std::nullopt;
        if (read == 0) {
            if (to >= 0)
                return std::nullopt; // the file is shorter than it was
            break;
        }
        filled += size_t(read);
    }
    block.resize(filled);
    block += after;
    return block;
}

// Where a long list's file is cut for reading it in slices side by side: at each of `count - 1`
// evenly spaced places, the comma of the first "},{" within a piece from there (how the cache
// writes a list of records). A guess, never a scan from the start: the slices' reads check it
// (streamFile). Nothing when the file cannot be read.
std::optional<std::vector<qint64>> guessCuts(int fd, qint64 size, size_t count)
{
    std::vector<qint64> cuts;
    std::vector<char> piece(64 * 1024);
    static constexpr std::string_view between = "},{";
    for (size_t k = 1; k < count; ++k) {
        const qint64 place = std::max(size * qint64(k) / qint64(count), cuts.empty() ? 0 : cuts.back() + 1);
        ssize_t read;
        while ((read = ::pread(fd, piece.data(), piece.size(), place)) < 0 && errno == EINTR) {
        }
        if (read < 0)
            return std::nullopt;
        const std::string_view text(piece.data(), size_t(read));
        const size_t found = text.find(between);
        if (found != std::string_view::npos)
            cuts.push_back(place + qint64(found) + 1);
    }
    return cuts;
}

// The cores this process may run on, at most eight.
size_t usableCores()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return size_t(std::clamp(CPU_COUNT(&set), 1, 8));
#endif
    return size_t(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 8));
}

// Lowers the calling thread's priority below the process's others for the rest of its life
// (Linux gives each thread its own nice value).
void yieldToOthers()
{
#ifdef __linux__
    const pid_t self = gettid();
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(self));
    if (errno == 0)
        setpriority(PRIO_PROCESS, id_t(self), std::min(nice + 10, 19));
#endif
}

// Hands a slice's elements on, counting them.
class Counted final : public ReplyReader::ListSink {
public:
    explicit Counted(ReplyReader::ListSink &sink) : m_sink(sink) {}
    size_t items = 0;
    void restart() override
    {
        items = 0;
        m_sink.restart();
    }
    void begin() override { m_sink.begin(); }
    bool item(Json &&element) override
    {
        ++items;
        return m_sink.item(std::move(element));
    }
    // Elements as members where the sink reads them so, as it would unwrapped.
    bool takesFields() const override { return m_sink.takesFields(); }
    bool fields(const JsonFields &members) override
    {
        ++items;
        return m_sink.fields(members);
    }
    void end() override { m_sink.end(); }

private:
    ReplyReader::ListSink &m_sink;
};

// Whether the file holds one JSON list, its elements streamed into `slices` (in `count`
// slices side by side at most) and joined; nothing when it cannot be opened or read to its
// end. A slice cut at a comma must hold an element: then every slice reads as a list only
// when the whole text is one list with the slices' elements in order (the guess was a comma
// of the list itself); when one does not, the file is read again whole. Touches no store: the
// worker thread runs it too.
// `yielding`: every slice is read on a thread of its own that gives way to the process's other
// threads (a read begun ahead, while the window's thread has its own start-up to do).
std::optional<bool> streamFile(const QString &path, ListSlices &slices, size_t count, bool yielding = false)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    const int fd = file.handle();
    std::vector<qint64> cuts;
    if (count > 1) {
        std::optional<std::vector<qint64>> found = guessCuts(fd, file.size(), count);
        if (!found)
            return std::nullopt;
        cuts = std::move(*found);
    }
    struct Slice {
        std::unique_ptr<Counted> sink;
        bool listed = false;
        bool failed = false;
    };
    std::vector<Slice> read(cuts.size() + 1);
    for (size_t i = 0; i < read.size(); ++i)
        read[i].sink = std::make_unique<Counted>(slices.slice(i));
    const auto readSlice = [&](size_t i) {
        Slice &slice = read[i];
        const bool first = i == 0, last = i + 1 == read.size();
        try {
            const std::optional<std::string> block =
                readRange(fd, first ? 0 : cuts[i - 1] + 1, last ? -1 : cuts[i], first ? "" : "[", last ? "" : "]");
            if (!block) {
                slice.failed = true;
                return;
            }
            slice.listed = ReplyReader::streamList(block->data(), block->data() + block->size(), *slice.sink)
                        && (read.size() == 1 || slice.sink->items > 0);
        } catch (...) {
            slice.failed = true;
        }
    };
    const auto helped = [&](size_t i) {
        if (yielding)
            yieldToOthers();
        readSlice(i);
    };
    std::vector<std::thread> helpers;
    for (size_t i = yielding ? 0 : 1; i < read.size(); ++i) {
        try {
            helpers.emplace_back(helped, i);
        } catch (...) {
            readSlice(i); // no thread to be had: read here, in turn
        }
    }
    if (!yielding)
        readSlice(0);
    for (std::thread &helper : helpers)
        helper.join();
    if (std::any_of(read.begin(), read.end(), [](const Slice &s) { return s.failed; })) {
        slices.clear();
        return std::nullopt;
    }
    const bool listed = std::all_of(read.begin(), read.end(), [](const Slice &s) { return s.listed; });
    if (listed) {
        slices.join();
        return true;
    }
    slices.clear();
    // A guessed cut that was no comma of the list itself: whether the file is one list is
    // known only from reading it whole.
    return read.size() > 1 ? streamFile(path, slices, 1, yielding) : false;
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
    m_ahead.remove(name);
    return fillCacheFile(folder(), filePath(name), name, wholeText(text));
}

QCoro::Task<CacheStore::AwayWrite> CacheStore::writeFileAway(QString name, ListWriter fill)
{
    const auto self = shared_from_this();
    m_ahead.remove(name);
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
    m_ahead.remove(name);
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
    // Made apart from the co_await: GCC 12 destroys a temporary in one twice.
    QCoro::Task<std::optional<QByteArray>> copy = readSecureCopy(std::move(name));
    co_return co_await std::move(copy);
}

QCoro::Task<std::optional<QByteArray>> CacheStore::readSecureCopy(QString name)
{
    const auto self = shared_from_this();
    const SecureResult secure = co_await m_preferences->secure()->read(secureKey(name));
    if (!secure.ok())
        co_return std::nullopt;
    QByteArray text = secure.value.toUtf8();
    writeFile(name, text); // a failed copy only costs the next read the same way
    co_return text;
}

QCoro::Task<bool> CacheStore::readList(QString name, std::shared_ptr<ListSlices> slices, bool ahead)
{
    const auto self = shared_from_this();
    migrate();
    if (!isCacheName(name))
        co_return false;
    const QString path = filePath(name);
    const qint64 size = QFileInfo(path).size();
    std::optional<bool> listed;
    if (size <= awayReadSize) {
        listed = streamFile(path, *slices, 1);
    } else {
        const size_t count = size_t(std::clamp<qint64>(size / sliceSize, 1, qint64(usableCores())));
        // Made apart from the co_await: GCC 12 destroys a temporary in one twice.
        auto work = [path, slices, count, ahead] { return streamFile(path, *slices, count, ahead); };
        QCoro::Task<std::optional<std::optional<bool>>> reading = Background::run(std::move(work));
        const std::optional<std::optional<bool>> read = co_await std::move(reading);
        if (!read) {
            slices->clear();
            co_return false;
        }
        listed = *read;
    }
    if (listed)
        co_return *listed;
    // No file to read: the secure copy, if there is one (it is short).
    QCoro::Task<std::optional<QByteArray>> copy = readSecureCopy(std::move(name));
    const std::optional<QByteArray> text = co_await std::move(copy);
    if (!text)
        co_return false;
    if (!ReplyReader::streamList(text->constBegin(), text->constEnd(), slices->slice(0))) {
        slices->clear();
        co_return false;
    }
    slices->join();
    co_return true;
}

void CacheStore::beginAhead(QString name, const std::type_info &type, std::shared_ptr<ListSlices> slices)
{
    migrate();
    if (!isCacheName(name) || m_ahead.contains(name))
        return;
    // A short file is read on this thread when asked, in less time than the worker's round trip.
    if (QFileInfo(filePath(name)).size() <= awayReadSize)
        return;
    auto ahead = std::make_shared<Ahead>();
    ahead->type = &type;
    ahead->version = version(name);
    ahead->slices = std::move(slices);
    m_ahead.insert(name, ahead);
    Tasks::detach(runAhead(std::move(name), std::move(ahead)), "a cached list read ahead");
}

QCoro::Task<void> CacheStore::runAhead(QString name, std::shared_ptr<Ahead> ahead)
{
    const auto self = shared_from_this();
    // Made apart from the co_await: GCC 12 destroys a temporary in one twice.
    QCoro::Task<bool> reading = readList(std::move(name), ahead->slices, true);
    const bool listed = co_await std::move(reading);
    ahead->done.complete(listed);
}

std::shared_ptr<CacheStore::Ahead> CacheStore::takeAhead(const QString &name, const std::type_info &type)
{
    std::shared_ptr<Ahead> ahead = m_ahead.take(name);
    if (!ahead || *ahead->type != type)
        return nullptr;
    return ahead;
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
