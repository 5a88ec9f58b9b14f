#pragma once
#include "services/preferences_store.h"
#include "utils/background.h"
#include "utils/json.h"
#include "utils/json_list.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <thread>
#include <vector>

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
    // The cached list read record by record with `Record::fromJson`, never whole as JSON; a
    // long one is read on the worker thread.
    template <typename Record>
    QCoro::Task<CachedRecords<Record>> getCachedRecords(QString name)
    {
        const auto self = shared_from_this();
        const std::optional<QByteArray> text = co_await readText(std::move(name));
        if (!text)
            co_return CachedRecords<Record>{};
        if (text->size() <= awayReadSize)
            co_return readRecords<Record>(*text);
        QCoro::Task<std::optional<CachedRecords<Record>>> reading =
            Background::run([text = *text] { return readRecords<Record>(text); });
        std::optional<CachedRecords<Record>> read = co_await std::move(reading);
        co_return read ? std::move(*read) : CachedRecords<Record>{};
    }
    // Cache texts longer than this are read on the worker thread.
    static constexpr qsizetype awayReadSize = 256 * 1024;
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
    // Adds one item to the text of a list; fails for an item the cache cannot hold.
    static StorageStatus appendItem(QByteArray &text, const QString &name, const Json &item);
    static QCoro::Task<StorageStatus> refused(StorageStatus status) { co_return status; }
    QCoro::Task<std::optional<QByteArray>> readText(QString name);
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
    // The records of a list's text, each item's JSON let go of once read. A record that does
    // not read fails the list, but only a text that is a valid JSON list counts as present. A
    // long list is read in a few slices side by side, joined in order.
    template <typename Record>
    static CachedRecords<Record> readRecords(const QByteArray &text)
    {
        const auto items = JsonList::split(std::string_view(text.constData(), size_t(text.size())));
        if (!items)
            return {};
        struct Slice {
            QList<Record> records;
            bool valid = true;  // every item is JSON
            bool failed = false; // an item is no record
        };
        const size_t count = items->size();
        const size_t slices = count < 4096 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
        std::vector<Slice> read(slices);
        const auto readSlice = [&](size_t s) {
            Slice &slice = read[s];
            const size_t begin = count * s / slices, end = count * (s + 1) / slices;
            slice.records.reserve(qsizetype(end - begin));
            for (size_t i = begin; i < end && slice.valid; ++i) {
                if (slice.failed) {
                    slice.valid = Json::accept((*items)[i].data(), (*items)[i].data() + (*items)[i].size());
                    continue;
                }
                const Json item = JsonList::parseItem((*items)[i]);
                if (item.is_discarded()) {
                    slice.valid = false;
                } else if (auto record = Record::fromJson(item)) {
                    slice.records.append(std::move(*record));
                } else {
                    slice.failed = true;
                }
            }
        };
        std::vector<std::thread> helpers;
        for (size_t s = 1; s < slices; ++s)
            helpers.emplace_back(readSlice, s);
        readSlice(0);
        for (std::thread &helper : helpers)
            helper.join();
        CachedRecords<Record> out;
        out.present = std::all_of(read.begin(), read.end(), [](const Slice &s) { return s.valid; });
        if (!out.present || std::any_of(read.begin(), read.end(), [](const Slice &s) { return s.failed; }))
            return out;
        if (slices == 1) {
            out.records = std::move(read.front().records);
            return out;
        }
        QList<Record> records;
        records.reserve(qsizetype(count));
        for (Slice &slice : read) {
            for (Record &record : slice.records)
                records.append(std::move(record));
            slice.records = {};
        }
        out.records = std::move(records);
        return out;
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
};
