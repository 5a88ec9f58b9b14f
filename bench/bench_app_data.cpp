// The app data holder's start-up cache load with a long history, one full refresh (nine
// requests, their records and cache writes) against the local back office, the bytes a
// minute of refreshes with unchanged replies writes to the stores, and one cache write of a
// long list against writing its bytes to a file.
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <map>
#include <memory>

#include "backoffice.h"
#include "bench_main.h"
#include "config/app_config.h"
#include "providers/app_data_provider.h"
#include "utils/toast_hub.h"
#include "services/api_service.h"
#include "services/network_image_cache.h"
#include "services/storage_service.h"
#include "models/parse_rules.h"
#include "support/memory_secure_store.h"
#include "support/scripted_tokens.h"

namespace {

const QString appId = QStringLiteral("482913570");
const QString serverKey = QStringLiteral("k+/=Base64Key");
const QString restApiKey = QStringLiteral("tvxk_0123456789abcdef0123456789abcdef01234567");

// A secure store in memory that counts the bytes written to it.
class CountingStore : public MemorySecureStore {
public:
    qint64 bytesWritten = 0;
    QCoro::Task<SecureResult> write(QString key, QString value) override
    {
        bytesWritten += value.toUtf8().size();
        return MemorySecureStore::write(std::move(key), std::move(value));
    }
};

// Preferences in a throw-away file (the cache beside it), the secure mirror in memory.
struct Stores {
    QTemporaryDir dir;
    std::shared_ptr<CountingStore> secure = std::make_shared<CountingStore>();
    StorageService storage{
        std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("preferences.conf")), secure)};

    // Bytes of the files under the folder written since the last call: every store write
    // replaces its file (a new inode), so a changed inode, time or size is a rewrite.
    qint64 fileBytesWritten()
    {
        qint64 bytes = 0;
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat info {};
            if (::stat(QFile::encodeName(path).constData(), &info) != 0)
                continue;
            const std::tuple<quint64, qint64, qint64> now{info.st_ino, info.st_mtim.tv_nsec + info.st_mtim.tv_sec * 1000000000LL,
                                                         info.st_size};
            auto &seen = m_seen[path];
            if (seen != now)
                bytes += info.st_size;
            seen = now;
        }
        return bytes;
    }

private:
    std::map<QString, std::tuple<quint64, qint64, qint64>> m_seen;
};

AppDataOptions quietOptions(const StorageService &storage, ApiService *api, NetworkImageCache *images,
                            ToastHub *toasts)
{
    AppDataOptions o;
    o.storage = storage;
    o.api = api;
    o.images = images;
    o.toasts = toasts;
    o.heartbeatInterval = std::chrono::hours(24);
    return o;
}

void BM_LoadFromCache(benchmark::State &state)
{
    Stores stores;
    Json recharges = Json::array();
    for (int i = 0; i < 5000; ++i)
        recharges.push_back(Json{{"id", 100000 + i}, {"phone_number", "07712" + std::to_string(10000 + i)},
                                 {"amount", 500.0}, {"net_debit_amount", 485.5}, {"commission_applied", 14.5},
                                 {"ref_no", "REF" + std::to_string(i)}, {"provider_ref_id", "P" + std::to_string(i)},
                                 {"provider_trans_detail", "Recharge successful"}, {"provider", i % 2 ? "MOB" : "DIA"},
                                 {"provider_name", "Mobitel"}, {"status", i % 10 ? "success" : "failed"},
                                 {"created_at", "2025-01-15T14:05:00"}, {"processed_at", "2025-01-15T14:05:03"},
                                 {"balance_before", 10000.0}, {"balance_after", 9514.5}, {"currency", "LKR"}});
    // Statement lines are never cached; the other long money list, the fund history, is.
    Json funds = Json::array();
    for (int i = 0; i < 2000; ++i)
        funds.push_back(Json{{"id", 300 + i}, {"phone_number", "0771234567"}, {"amount", 2500.0},
                             {"method", "Bank Transfer"}, {"bank_name", "Bank of Ceylon"},
                             {"status", i % 3 ? "approved" : "pending"}, {"admin_note", nullptr},
                             {"reference_msg", "BOC ref " + std::to_string(i)}, {"receipt_image", nullptr},
                             {"receipt_image_url", nullptr}, {"balance_before", 1000.0}, {"balance_after", 3500.0},
                             {"created_at", "2025-01-15T09:00:00"}});
    if (!QCoro::waitFor(stores.storage.cacheData(QStringLiteral("rechargeHistory"), recharges))
        || !QCoro::waitFor(stores.storage.cacheData(QStringLiteral("fundHistory"), funds))) {
        state.SkipWithError("the cache could not be written");
        return;
    }
    ApiService api;
    QTemporaryDir images;
    NetworkImageCache cache(images.path());
    ToastHub toasts;
    for (auto _ : state) {
        // A fresh holder, as at start: its own load and the splash's.
        AppDataProvider provider(quietOptions(stores.storage, &api, &cache, &toasts));
        const DataOutcome outcome = QCoro::waitFor(provider.loadFromCache());
        if (!outcome.ok() || provider.rechargeHistory().size() != 5000 || provider.fundHistory().size() != 2000) {
            state.SkipWithError("the cache did not load");
            return;
        }
    }
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// The local back office in this process with the sample agent signed in, and its client.
struct SignedInOffice {
    std::unique_ptr<BackOffice> office;
    ScriptedTokens tokens;
    ApiService api;
    QTemporaryDir imageDir;
    NetworkImageCache images{imageDir.path()};
    QString error; // empty when the agent is signed in

    ToastHub toasts;

    AppDataOptions options(const StorageService &storage) { return quietOptions(storage, &api, &images, &toasts); }

    explicit SignedInOffice(int historyRows = 0)
    {
        BackOfficeOptions o;
        o.credentials = {appId, serverKey, restApiKey};
        o.agentUsername = QStringLiteral("demo");
        o.agentPassword = QStringLiteral("bench pass");
        o.quiet = true;
        o.historyRows = historyRows;
        office = std::make_unique<BackOffice>(o);
        if (!office->listen()) {
            error = QStringLiteral("the back office cannot listen");
            return;
        }
        AppConfig::set({office->baseUrl(), appId, serverKey, restApiKey});
        api.setTokenSource(&tokens);
        const ApiReply login = QCoro::waitFor(api.send(Endpoints::login("demo", "bench pass")));
        if (!login.success() || !login.data()) {
            error = QStringLiteral("sign-in failed");
            return;
        }
        tokens.token = QString::fromStdString(login.data()->value("token", ""));
    }
};

void BM_SyncAll(benchmark::State &state)
{
    Stores stores;
    SignedInOffice signedIn;
    if (!signedIn.error.isEmpty()) {
        state.SkipWithError(qPrintable(signedIn.error));
        return;
    }
    AppDataProvider provider(signedIn.options(stores.storage));
    for (auto _ : state) {
        if (!QCoro::waitFor(provider.syncAll(true)).ok() || provider.providers().isEmpty()) {
            state.SkipWithError("the sync failed");
            return;
        }
    }
}
BENCHMARK(BM_SyncAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// One minute of the app's refreshes on the home page while nothing changes on the server:
// fifteen 4-second history refreshes, two 30-second syncs and four heartbeats, against the
// local back office with a history of 2,000 recharges. Counted: the bytes written to the
// preferences and cache files and to the secure store, per minute.
void BM_UnchangedMinuteWrites(benchmark::State &state)
{
    Stores stores;
    SignedInOffice signedIn(2000);
    if (!signedIn.error.isEmpty()) {
        state.SkipWithError(qPrintable(signedIn.error));
        return;
    }
    AppDataProvider provider(signedIn.options(stores.storage));
    // The first sync fills the cache: that write is not an unchanged one.
    QCoro::waitFor(provider.syncAll(true));
    QCoreApplication::processEvents();
    if (provider.rechargeHistory().size() < 2000) {
        state.SkipWithError("the long history did not come");
        return;
    }
    stores.fileBytesWritten();
    stores.secure->bytesWritten = 0;
    qint64 fileBytes = 0;
    auto settle = [&] {
        QCoreApplication::processEvents();
        fileBytes += stores.fileBytesWritten();
    };
    for (auto _ : state) {
        for (int tick = 0; tick < 15; ++tick) {
            QCoro::waitFor(provider.fetchRechargeHistory({.silent = true}));
            settle();
            if (tick == 0 || tick == 7) {
                QCoro::waitFor(provider.syncAll(true));
                settle();
            }
            if (tick % 4 == 0) {
                QCoro::waitFor(provider.fetchBanners());
                QCoro::waitFor(provider.fetchNotifications());
                QCoro::waitFor(provider.fetchImageBanners());
                QCoro::waitFor(provider.fetchAutofundCodeSilent());
                QCoro::waitFor(provider.fetchTargetInfo());
                settle();
            }
        }
    }
    const double minutes = double(state.iterations());
    state.counters["file_bytes_per_min"] = double(fileBytes) / minutes;
    state.counters["secure_bytes_per_min"] = double(stores.secure->bytesWritten) / minutes;
}
BENCHMARK(BM_UnchangedMinuteWrites)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// One cache write of 2,000 recharges (their JSON form, the file, the secure store's share)
// against writing the same bytes to a file of its own, interleaved; the ratio is the store's
// cost over the plain write.
void BM_CacheWriteAgainstAFile(benchmark::State &state)
{
    Stores stores;
    QList<RechargeModel> history;
    for (int i = 0; i < 2000; ++i)
        history.append(RechargeModel{.id = 100000 + i, .phoneNo = QStringLiteral("07712%1").arg(10000 + i),
                                     .amount = 500.0, .status = i % 10 ? QStringLiteral("success") : QStringLiteral("failed"),
                                     .createdTime = QStringLiteral("2025-01-15T14:05:00"),
                                     .openingBalance = 10000.0, .closingBalance = 9514.5});
    const QByteArray bytes = QByteArray::fromStdString(Records::toJsonList(history).dump());
    const QString plain = stores.dir.filePath(QStringLiteral("plain.json"));
    auto timed = [](const std::function<bool()> &write) {
        QElapsedTimer clock;
        clock.start();
        const bool ok = write();
        return ok ? double(clock.nsecsElapsed()) / 1e6 : -1.0;
    };
    interleavedRatio(
        state, "file_write_ms",
        [&] {
            return timed([&] {
                QSaveFile file(plain);
                return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
            });
        },
        "cache_write_ms",
        [&] {
            return timed([&] {
                return QCoro::waitFor(stores.storage.cacheData(QStringLiteral("rechargeHistory"), history)).ok();
            });
        },
        "a write failed");
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_CacheWriteAgainstAFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
