#pragma once
#include "services/secure_store.h"
#include "utils/background.h"
#include "utils/json.h"
#include "utils/json_list.h"

#include <QByteArray>
#include <QList>
#include <QCoro/QCoroTask>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <thread>
#include <vector>

// The outcome of a write whose failure the caller must see.
struct StorageStatus {
    QString error; // empty when the value was stored

    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

// A cached list as its records: `present` is false when the entry is absent or its text is not
// a JSON list; `records` is nothing when an item does not read as a record.
template <typename Record>
struct CachedRecords {
    bool present = false;
    std::optional<QList<Record>> records;
};

struct SavedCredentials {
    std::optional<QString> username;
    std::optional<QString> password;
};

// A record that the cache can hold: it writes itself as a JSON object.
template <typename T>
concept CacheRecord = requires(const T &record) {
    { record.toJson() } -> std::convertible_to<Json>;
};

// All local persistence: a plain preferences file (QSettings) with a mirror copy of every
// value in the secure store, the values that live in the secure store only (the sign-in
// token, the cached profile, the saved credentials), and the cache of server data, one file
// per cache name, so that writing one list rewrites nothing else and reading a small key
// never parses the lists. No state of its own: every read goes to the stores. No operation
// throws.
class StorageService {
public:
    StorageService() = delete;

    // Where the stores are. The preferences file defaults to $TOVIX_PREFERENCES_FILE, else
    // preferences.conf in the app's config folder; the secure store to the system keychain
    // under the service $TOVIX_KEYCHAIN_SERVICE, else "Tovix". An empty path or a null store
    // restores the default. Tests may give the file another QSettings format.
    static void setPreferencesFile(const QString &path,
                                   QSettings::Format format = QSettings::IniFormat);
    static QString preferencesFile();
    // The folder of the cache files: $TOVIX_CACHE_DIR; else, beside a preferences file that
    // was set or named by the environment, "<its base name>-cache"; else "cache" in the
    // app's data folder. An empty path restores the default.
    static void setCacheFolder(const QString &path);
    static QString cacheFolder();
    static void setSecureStore(std::shared_ptr<SecureStore> store);
    static std::shared_ptr<SecureStore> secureStore();

    // Every key the secure store can hold, which is what clearing it deletes.
    static QStringList knownSecureKeys();

    static QCoro::Task<std::optional<QString>> getToken();
    // The token as the secure store answers: found, absent, or failed (getToken reads a
    // failure as no token).
    static QCoro::Task<SecureResult> readTokenEntry();
    // Also sets the last activity time to now.
    static QCoro::Task<StorageStatus> saveToken(QString token);
    static QCoro::Task<bool> isLoggedIn();
    static QCoro::Task<StorageStatus> updateLastActive();
    // Milliseconds since the epoch.
    static QCoro::Task<std::optional<qint64>> getLastActive();

    static QCoro::Task<StorageStatus> setRememberMe(bool value);
    static QCoro::Task<bool> shouldRememberMe();

    static QCoro::Task<StorageStatus> saveCachedProfile(QString json);
    static QCoro::Task<std::optional<QString>> getCachedProfile();

    static QCoro::Task<StorageStatus> saveThemeMode(QString mode);
    static QCoro::Task<std::optional<QString>> getThemeMode();

    static QCoro::Task<StorageStatus> setBiometricEnabled(bool value);
    static QCoro::Task<bool> isBiometricEnabled();
    static QCoro::Task<StorageStatus> setOtpDetectionEnabled(bool value);
    static QCoro::Task<bool> isOtpDetectionEnabled();
    static QCoro::Task<StorageStatus> setPullToRefreshEnabled(bool value);
    static QCoro::Task<bool> isPullToRefreshEnabled();

    static QCoro::Task<StorageStatus> setLastSeenBuildNumber(int value);
    static QCoro::Task<int> getLastSeenBuildNumber();

    static QCoro::Task<StorageStatus> setPrinterConnectionType(QString value);
    static QCoro::Task<QString> getPrinterConnectionType();
    static QCoro::Task<StorageStatus> setPrinterPaperSize(QString value);
    static QCoro::Task<QString> getPrinterPaperSize();
    static QCoro::Task<StorageStatus> setPrinterWidthBytes(int value);
    // With nothing stored: 72 for the paper size "80mm", 48 for any other.
    static QCoro::Task<int> getPrinterWidthBytes(QString paperSize);
    static QCoro::Task<StorageStatus> setPrinterIp(QString value);
    static QCoro::Task<QString> getPrinterIp();
    static QCoro::Task<StorageStatus> setPrinterPort(int value);
    static QCoro::Task<int> getPrinterPort();

    // A failed write skips what remains and is told; the user name may then be stored alone.
    static QCoro::Task<StorageStatus> saveCredentials(QString username, QString password);
    // Both values come back as nothing when either read fails.
    static QCoro::Task<SavedCredentials> getSavedCredentials();
    static QCoro::Task<void> clearSavedCredentials();

    // A cache entry whose text is longer than this has no copy in the secure store: a read
    // that finds no cache file then gives nothing for it.
    static constexpr qsizetype secureMirrorLimit = 64 * 1024;

    // Caches a JSON list whose items are all objects; anything else fails before any write.
    static QCoro::Task<StorageStatus> cacheData(QString name, Json items);
    // Caches records through their JSON form. A long list is written out on the worker
    // thread (utils/background.h), its text going to the file piece by piece.
    template <std::ranges::input_range Records>
        requires CacheRecord<std::ranges::range_value_t<Records>>
    static QCoro::Task<StorageStatus> cacheData(QString name, const Records &records)
    {
        using Record = std::ranges::range_value_t<Records>;
        if constexpr (std::is_same_v<Records, QList<Record>>) {
            if (records.size() > awayListSize) {
                // A copy that shares the list: the worker reads it while the holder goes on.
                return writeCacheAway(name, [name, records](const std::function<bool(const QByteArray &)> &out) {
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
        return writeCacheText(std::move(name), std::move(text));
    }
    // Lists longer than this are written on the worker thread.
    static constexpr qsizetype awayListSize = 2000;
    // An object is cached; nothing (or JSON null) removes the entry from both stores.
    static QCoro::Task<StorageStatus> cacheMapData(QString name, std::optional<Json> object);
    // A text that changes whenever the entry's file is written or removed (empty: no file),
    // so a reader can tell the entry it read last from a newer one without reading it.
    static QString cacheVersion(const QString &name);
    // The cached list (a JSON array), or nothing when absent or not a list.
    static QCoro::Task<std::optional<Json>> getCachedData(QString name);
    // The cached list read record by record with `Record::fromJson`, never whole as JSON; a
    // long one is read on the worker thread.
    template <typename Record>
    static QCoro::Task<CachedRecords<Record>> getCachedRecords(QString name)
    {
        const std::optional<QByteArray> text = co_await readCacheText(std::move(name));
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
    // The cached object, or nothing when absent or not an object.
    static QCoro::Task<std::optional<Json>> getCachedMapData(QString name);

    // Logout: empties both stores and the cache but keeps the biometric and OTP autofill
    // flags, the theme and the saved credentials.
    static QCoro::Task<StorageStatus> clearAll();

private:
    static QCoro::Task<std::optional<QString>> readString(QString key);
    static QCoro::Task<StorageStatus> writeString(QString key, QString value);
    static QCoro::Task<std::optional<qint64>> readInt(QString key);
    static QCoro::Task<bool> readFlag(QString key, bool fallback, bool mirrorHit);
    static QCoro::Task<QString> readSetting(QString key, QString fallback);
    static QCoro::Task<int> readSettingInt(QString key, int fallback);
    static QCoro::Task<StorageStatus> writeBoth(QString key, QVariant prefsValue, QString secureText);
    // Adds one item to the text of a list; fails for an item the cache cannot hold.
    static StorageStatus appendCacheItem(QByteArray &text, const QString &name, const Json &item);
    static QCoro::Task<StorageStatus> refused(StorageStatus status) { co_return status; }
    static QCoro::Task<std::optional<QByteArray>> readCacheText(QString name);
    static QCoro::Task<StorageStatus> writeCacheText(QString name, QByteArray text);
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
            if (StorageStatus status = appendCacheItem(text, name, Json(record.toJson())); !status)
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
    // The file is written on the worker thread by `write`; then the secure copy is kept or
    // dropped as for any entry.
    static QCoro::Task<StorageStatus> writeCacheAway(QString name, ListWriter write);
};
