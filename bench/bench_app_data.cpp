// The app data holder's start-up cache load with a long history, and one full refresh
// (nine requests, their records and cache writes) against the local back office.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <memory>

#include "backoffice.h"
#include "bench_main.h"
#include "config/app_config.h"
#include "providers/app_data_provider.h"
#include "services/api_service.h"
#include "services/network_image_cache.h"
#include "services/storage_service.h"
#include "support/memory_secure_store.h"
#include "support/scripted_tokens.h"

namespace {

const QString appId = QStringLiteral("482913570");
const QString serverKey = QStringLiteral("k+/=Base64Key");
const QString restApiKey = QStringLiteral("tvxk_0123456789abcdef0123456789abcdef01234567");

// Preferences in a throw-away file, the secure mirror in memory.
struct Stores {
    QTemporaryDir dir;
    Stores()
    {
        StorageService::setPreferencesFile(dir.filePath(QStringLiteral("preferences.conf")));
        StorageService::setSecureStore(std::make_shared<MemorySecureStore>());
    }
    ~Stores()
    {
        StorageService::setPreferencesFile({});
        StorageService::setSecureStore(nullptr);
    }
};

AppDataOptions quietOptions(ApiService *api, NetworkImageCache *images)
{
    AppDataOptions o;
    o.api = api;
    o.images = images;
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
    if (!QCoro::waitFor(StorageService::cacheData(QStringLiteral("rechargeHistory"), recharges))
        || !QCoro::waitFor(StorageService::cacheData(QStringLiteral("fundHistory"), funds))) {
        state.SkipWithError("the cache could not be written");
        return;
    }
    ApiService api;
    QTemporaryDir images;
    NetworkImageCache cache(images.path());
    AppDataProvider provider(quietOptions(&api, &cache));
    for (auto _ : state) {
        const DataOutcome outcome = QCoro::waitFor(provider.loadFromCache());
        if (!outcome.ok() || provider.rechargeHistory().size() != 5000 || provider.fundHistory().size() != 2000) {
            state.SkipWithError("the cache did not load");
            return;
        }
    }
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SyncAll(benchmark::State &state)
{
    Stores stores;
    BackOfficeOptions o;
    o.credentials = {appId, serverKey, restApiKey};
    o.agentUsername = QStringLiteral("demo");
    o.agentPassword = QStringLiteral("bench pass");
    o.quiet = true;
    BackOffice office(o);
    if (!office.listen()) {
        state.SkipWithError("the back office cannot listen");
        return;
    }
    AppConfig::set({office.baseUrl(), appId, serverKey, restApiKey});
    ScriptedTokens tokens;
    ApiService api;
    api.setTokenSource(&tokens);
    const ApiReply login = QCoro::waitFor(Endpoints::send(api, Endpoints::login("demo", "bench pass")));
    if (!login.success() || !login.data()) {
        state.SkipWithError("sign-in failed");
        return;
    }
    tokens.token = QString::fromStdString(login.data()->value("token", ""));
    QTemporaryDir images;
    NetworkImageCache cache(images.path());
    AppDataProvider provider(quietOptions(&api, &cache));
    for (auto _ : state) {
        if (!QCoro::waitFor(provider.syncAll(true)).ok() || provider.providers().isEmpty()) {
            state.SkipWithError("the sync failed");
            return;
        }
    }
}
BENCHMARK(BM_SyncAll)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
