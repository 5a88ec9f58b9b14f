#pragma once
#include "services/list_reader.h"
#include "services/preferences_store.h"
#include "services/record_sink.h"
#include "utils/completion.h"
#include "utils/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <typeinfo>
#include <utility>
#include <vector>

// The sinks a cached list is read into, one per slice of its file (a short file is one
// slice), each made in order before any is read and fed from one thread; joined in order
// once every slice read as a list.
class ListSlices {
public:
    virtual ~ListSlices() = default;
    virtual ReplyReader::ListSink &slice(size_t index) = 0;
    virtual void join() = 0;
    // Forgets the slices made, for a read from the start.
    virtual void clear() = 0;
};

// A cached list read into records by `Record::fromJson` (or its members' reader), the first slice against the list
// held (a list read whole and unchanged comes back as the held one).
template <typename Record>
class RecordSlices final : public ListSlices {
public:
    explicit RecordSlices(QList<Record> held) : m_held(std::move(held)) {}
    ReplyReader::ListSink &slice(size_t index) override
    {
        m_sinks.push_back(recordSinkOf<Record>(index == 0 ? m_held : QList<Record>()));
        return *m_sinks.back();
    }
    void join() override
    {
        if (m_sinks.size() == 1) {
            m_records = m_sinks.front()->take().records;
            m_sinks.clear();
            return;
        }
        std::vector<QList<Record>> parts;
        qsizetype count = 0;
        for (const auto &sink : m_sinks) {
            std::optional<QList<Record>> part = sink->take().records;
            if (!part) {
                clear();
                return;
            }
            count += part->size();
            parts.push_back(std::move(*part));
        }
        m_sinks.clear();
        QList<Record> records;
        records.reserve(count);
        for (QList<Record> &part : parts) {
            for (Record &record : part)
                records.append(std::move(record));
            part = {};
        }
        m_records = std::move(records);
    }
    void clear() override
    {
        m_sinks.clear();
        m_records.reset();
    }
    // Once joined: the records, or nothing when one did not read.
    std::optional<QList<Record>> take() { return std::exchange(m_records, std::nullopt); }

private:
    QList<Record> m_held;
    std::vector<std::unique_ptr<RecordSink<Record>>> m_sinks;
    std::optional<QList<Record>> m_records;
};

// A record that the cache can hold: it writes itself as a JSON object.
template <typename T>
concept CacheRecord = requires(const T &record) {
    { record.toJson() } -> std::convertible_to<Json>;
};

// A cached list as its records: `present` is false when the entry is absent or its text is not
// a JSON list; `records` is nothing when an item does not read as a record.
template <typename Record>
struct CachedRecords {
    bool present = false;
    std::optional<QList<Record>> records;
};

// The cache of server data: one owner-only file per cache name, each replaced whole, so
// that writing one list rewrites nothing else and reading a small key never parses the
// lists; a copy of each short entry in the secure store of `preferences`. Made through
// std::make_shared: a write still running keeps its store. No operation throws.
class CacheStore : public std::enable_shared_from_this<CacheStore> {
public:
    // An empty folder restores the default: $TOVIX_CACHE_DIR; else, beside a preferences
    // file that was set or named by the environment, "<its base name>-cache"; else "cache"
    // in the app's data folder.
    explicit CacheStore(std::shared_ptr<PreferencesStore> preferences, QString folder = {});
    CacheStore(const CacheStore &) = delete;
    CacheStore &operator=(const CacheStore &) = delete;

    void setFolder(const QString &path) { m_folder = path; }
    QString folder() const;

    // The secure store's key for the copy of an entry.
    static QString secureKey(const QString &name) { return prefix() + name; }
    static QString prefix() { return QStringLiteral("cache_"); }

    // A cache entry whose text is longer than this has no copy in the secure store: a read
    // that finds no cache file then gives nothing for it.
    static constexpr qsizetype secureMirrorLimit = 64 * 1024;
    // Lists longer than this are written on the worker thread.
    static constexpr qsizetype awayListSize = 2000;

    // A JSON list whose items are all objects; anything else fails before any write.
    QCoro::Task<StorageStatus> cacheData(QString name, Json items);
    // Records through their JSON form. A long list is written out on the worker thread
    // (utils/background.h), its text going to the file piece by piece.
    template <std::ranges::input_range Records>
        requires CacheRecord<std::ranges::range_value_t<Records>>
    QCoro::Task<StorageStatus> cacheData(QString name, const Records &records)
    {
        using Record = std::ranges::range_value_t<Records>;
        if constexpr (std::is_same_v<Records, QList<Record>>) {
            if (records.size() > awayListSize) {
                // A copy that shares the list: the worker reads it while the holder goes on.
                return writeAway(name, [name, records](const std::function<bool(const QByteArray &)> &out) {
                    return writeList(name, records, out);
                });
            }
        }
        // Written record by record: a long list never exists whole in JSON form.
        QByteArray text;
        if (StorageStatus status = writeList(name, records, [&text](const QByteArray &piece) {
                text += piece;
                return true;
            });
            !status)
            return refused(std::move(status));
        return writeText(std::move(name), std::move(text));
    }
    // An object; nothing (or JSON null) removes the entry from both stores.
    QCoro::Task<StorageStatus> cacheMapData(QString name, std::optional<Json> object);
    // Changes whenever the entry's file is written or removed (empty: no file).
    QString version(const QString &name);
    // The list (a JSON array), or nothing when absent or not a list.
    QCoro::Task<std::optional<Json>> getCachedData(QString name);
    // The cached list streamed from its file straight into records by `Record::fromJson`,
    // against `held` (a list read whole and unchanged comes back as the held one): never
    // whole as text or as JSON. A file over `awayReadSize` is read on the worker thread, in
    // slices side by side when it is long enough, joined in order.
    template <typename Record>
    QCoro::Task<CachedRecords<Record>> getCachedRecords(QString name, QList<Record> held = {})
    {
        const auto self = shared_from_this();
        CachedRecords<Record> out;
        if (const std::shared_ptr<Ahead> ahead = takeAhead(name, typeid(Record)); ahead && held.isEmpty()) {
            out.present = co_await ahead->done;
            // Written or removed since the read began: what it read is no longer the entry.
            if (ahead->version == version(name)) {
                if (out.present)
                    out.records = static_cast<RecordSlices<Record> &>(*ahead->slices).take();
                co_return out;
            }
            out = {};
        }
        auto slices = std::make_shared<RecordSlices<Record>>(std::move(held));
        // Made apart from the co_await: GCC 12 destroys a temporary in one twice.
        QCoro::Task<bool> reading = readList(std::move(name), slices);
        out.present = co_await std::move(reading);
        if (out.present)
            out.records = slices->take();
        co_return out;
    }
    // Begins reading a cached list of `Record` on the worker before anyone asks for it (at
    // start, while the window loads): the next getCachedRecords of it with no list held takes
    // what was read, unless the entry was written or removed since the read began. A file of at
    // most `awayReadSize`, or none, is left to be read when asked (here, on this thread).
    template <typename Record>
    void readAhead(QString name)
    {
        beginAhead(std::move(name), typeid(Record), std::make_shared<RecordSlices<Record>>(QList<Record>()));
    }
    // Cache files longer than this are read on the worker thread.
    static constexpr qsizetype awayReadSize = 256 * 1024;
    // A file read on the worker is cut into slices of at least this, one per core it may use
    // at most.
    static constexpr qint64 sliceSize = 1024 * 1024;
    // The object, or nothing when absent or not an object.
    QCoro::Task<std::optional<Json>> getCachedMapData(QString name);

    // Moves the entries earlier versions kept in the preferences file into their files; the
    // cache calls do it first, once per preferences file.
    void migrate();
    // The names of the cache files present.
    QStringList fileNames() const;
    // An error text, empty when the file is gone.
    QString removeFile(const QString &name) const;

private:
    // A list's read begun before it was asked for.
    struct Ahead {
        const std::type_info *type = nullptr;
        QString version; // the entry's when the read began
        std::shared_ptr<ListSlices> slices;
        Completion<bool> done; // whether it read as a list
    };
    void beginAhead(QString name, const std::type_info &type, std::shared_ptr<ListSlices> slices);
    QCoro::Task<void> runAhead(QString name, std::shared_ptr<Ahead> ahead);
    // The read begun ahead for `name`, if any (and forgotten here); nothing when it was
    // begun for another record type.
    std::shared_ptr<Ahead> takeAhead(const QString &name, const std::type_info &type);
    // Adds one item to the text of a list; fails for an item the cache cannot hold.
    static StorageStatus appendItem(QByteArray &text, const QString &name, const Json &item);
    static QCoro::Task<StorageStatus> refused(StorageStatus status) { co_return status; }
    QCoro::Task<std::optional<QByteArray>> readText(QString name);
    // The secure copy of an entry whose file is gone, written back as its file.
    QCoro::Task<std::optional<QByteArray>> readSecureCopy(QString name);
    // Streams the entry's list into `slices`, element by element; false when it is absent or
    // its text is no JSON list. `ahead`: a long file's read gives way to the window's thread.
    QCoro::Task<bool> readList(QString name, std::shared_ptr<ListSlices> slices, bool ahead = false);
    QCoro::Task<StorageStatus> writeText(QString name, QByteArray text);
    // Hands a list's text to `out` in pieces of about a megabyte; fails for an item the cache
    // cannot hold, or when `out` fails. Touches no store: safe on the worker thread.
    template <typename Records>
    static StorageStatus writeList(const QString &name, const Records &records,
                                   const std::function<bool(const QByteArray &)> &out)
    {
        QByteArray text = "[";
        bool first = true;
        for (const auto &record : records) {
            if (!first)
                text += ',';
            first = false;
            if (StorageStatus status = appendItem(text, name, Json(record.toJson())); !status)
                return status;
            if (text.size() >= 1024 * 1024) {
                if (!out(text))
                    return StorageStatus{QStringLiteral("could not write the \"%1\" cache file").arg(name)};
                text.clear();
            }
        }
        text += ']';
        if (!out(text))
            return StorageStatus{QStringLiteral("could not write the \"%1\" cache file").arg(name)};
        return {};
    }
    using ListWriter = std::function<StorageStatus(const std::function<bool(const QByteArray &)> &out)>;
    struct AwayWrite {
        QString error;
        std::optional<QByteArray> text; // the whole text, when it is short enough for a secure copy
    };
    // The file is written on the worker thread by `write`; then the secure copy is kept or
    // dropped as for any entry.
    QCoro::Task<StorageStatus> writeAway(QString name, ListWriter write);
    QCoro::Task<AwayWrite> writeFileAway(QString name, ListWriter fill);
    QString filePath(const QString &name) const;
    QString writeFile(const QString &name, const QByteArray &text) const;
    std::optional<QByteArray> readFile(const QString &name) const;

    std::shared_ptr<PreferencesStore> m_preferences;
    QString m_folder;
    // Cache files being written on the worker thread. While one is, every other cache write
    // goes there too, behind it, so the last write asked for is the one that stays.
    int m_awayWrites = 0;
    // The preferences files whose old entries were all moved.
    QSet<QString> m_migrated;
    // Reads begun ahead, by name, until taken or until their entry is written or removed.
    mutable QHash<QString, std::shared_ptr<Ahead>> m_ahead;
};
