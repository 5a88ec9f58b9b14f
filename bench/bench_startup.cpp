// Cold start to the first frame of the window: the app's own binary against a minimal
// Qt Quick window (this program run as a child), each a fresh process, interleaved so that a
// change of machine load touches both. The ratio is the app's cost over Qt's own floor.
// The second measure starts signed in, with a warm cache, and runs to the first frame of the
// main shell, against a bare Material window; --compare=PATH times another build of the app
// in the same iterations (an older commit, say).
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench_main.h"
#include "cold_start.h"
#include "process_figures.h"
#include "models/recharge_model.h"
#include "services/secure_store.h"
#include "services/storage_service.h"

namespace {

// The parent writes the cache without a keychain.
class NoSecureStore final : public SecureStore {
public:
    QCoro::Task<SecureResult> read(QString) override { co_return SecureResult::absent(); }
    QCoro::Task<SecureResult> write(QString, QString) override { co_return SecureResult::done(); }
    QCoro::Task<SecureResult> remove(QString) override { co_return SecureResult::done(); }
};

QString selfPath;
QString comparePath; // another build of the app, timed beside this one

using ColdStart::runFloor;
using ColdStart::storeSignedInAgent;
using ColdStart::timedRun;

QProcessEnvironment childEnvironment(const QTemporaryDir &dir)
{
    return ColdStart::childEnvironment(dir, QStringLiteral(TOVIX_APP_DIR "/fonts"));
}

void BM_ColdStartToFirstFrame(benchmark::State &state)
{
    QTemporaryDir dir;
    const QProcessEnvironment env = childEnvironment(dir);
    interleavedRatio(
        state, "floor_ms", [&] { return timedRun(selfPath, {QStringLiteral("--floor")}, env); },
        "app_ms", [&] { return timedRun(QStringLiteral(TOVIX_APP_PATH), {}, env); },
        "a child did not draw its first frame");
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same cold start with 20,000 recharges in the cache against an empty cache, interleaved:
// nothing before the first frame may read the cache (the theme is read first).
void BM_FirstFrameWithCachedHistory(benchmark::State &state)
{
    QTemporaryDir emptyDir;
    QTemporaryDir fullDir;
    const QProcessEnvironment empty = childEnvironment(emptyDir);
    const QProcessEnvironment full = childEnvironment(fullDir);
    {
        // Written by the app's own store, in whatever layout it keeps; the keychain copy is
        // left out (the child reads its files first).
        const StorageService storage(std::make_shared<PreferencesStore>(
            fullDir.filePath(QStringLiteral("preferences.conf")), std::make_shared<NoSecureStore>()));
        QCoro::waitFor(storage.saveThemeMode(QStringLiteral("dark")));
        QList<RechargeModel> history;
        for (int i = 0; i < int(state.range(0)); ++i)
            history.append(RechargeModel{.id = 100000 + i, .phoneNo = QStringLiteral("07712%1").arg(10000 + i),
                                         .amount = 500.0, .status = QStringLiteral("success"),
                                         .createdTime = QStringLiteral("2025-01-15T14:05:00"),
                                         .openingBalance = 10000.0, .closingBalance = 9514.5});
        const bool cached = QCoro::waitFor(storage.cacheData(QStringLiteral("rechargeHistory"), history)).ok();
        if (!cached) {
            state.SkipWithError("the cache could not be written");
            return;
        }
    }
    interleavedRatio(
        state, "empty_ms", [&] { return timedRun(QStringLiteral(TOVIX_APP_PATH), {}, empty); },
        "cached_ms", [&] { return timedRun(QStringLiteral(TOVIX_APP_PATH), {}, full); },
        "a child did not draw its first frame");
}
BENCHMARK(BM_FirstFrameWithCachedHistory)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Signed in, to the first frame of the main shell (its pages over the cache; the back office
// refuses at once), against a Material window.
void BM_ColdStartToHome(benchmark::State &state)
{
    QTemporaryDir dir;
    QProcessEnvironment env = childEnvironment(dir);
    env.insert(QStringLiteral("TOVIX_KEYCHAIN_SERVICE"), QStringLiteral("tovix-bench-home-start"));
    env.insert(QStringLiteral("TOVIX_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("home"));
    const QString stored = storeSignedInAgent(env);
    if (!stored.isEmpty()) {
        state.SkipWithError(qPrintable("the signed-in agent could not be stored: " + stored));
        return;
    }
    double floorTotal = 0;
    double appTotal = 0;
    double compareTotal = 0;
    for (auto _ : state) {
        const double floor = timedRun(selfPath, {QStringLiteral("--floor=material")}, env);
        const double app = timedRun(QStringLiteral(TOVIX_APP_PATH), {}, env);
        const double other = comparePath.isEmpty() ? 0 : timedRun(comparePath, {}, env);
        if (floor < 0 || app < 0 || other < 0) {
            state.SkipWithError("a child did not draw the frame it waits for");
            break;
        }
        floorTotal += floor;
        appTotal += app;
        compareTotal += other;
        state.SetIterationTime(app / 1000);
    }
    QCoro::waitFor(StorageService::atDefaultPlaces().clearAll());
    const double runs = double(state.iterations());
    state.counters["app_ms"] = appTotal / runs;
    state.counters["floor_ms"] = floorTotal / runs;
    state.counters["ratio"] = appTotal / floorTotal;
    if (!comparePath.isEmpty()) {
        state.counters["compare_ms"] = compareTotal / runs;
        state.counters["compare_ratio"] = compareTotal / floorTotal;
    }
}
BENCHMARK(BM_ColdStartToHome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// What a long cached history costs a signed-in start: to the first frame of home (the splash
// reads the cache before it leaves) with 50,000 cached recharges against 1,000, interleaved;
// then each app's resident memory once it has stood on home for 20 s. With --compare, the
// other build is timed and measured beside it.
double homeMegabytes(const QString &program, QProcessEnvironment env)
{
    env.remove(QStringLiteral("TOVIX_EXIT_AFTER_FIRST_FRAME"));
    QProcess process;
    ColdStart::prepareChild(process, program, {}, env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return NAN;
    process.waitForFinished(20000); // still running: it stands on home
    const double mb = ProcessFigures::statusMegabytes(process.processId(), "VmRSS");
    process.kill();
    process.waitForFinished();
    return mb;
}

void BM_ColdStartToHomeByHistory(benchmark::State &state)
{
    QTemporaryDir smallDir;
    QTemporaryDir largeDir;
    QProcessEnvironment small = childEnvironment(smallDir);
    QProcessEnvironment large = childEnvironment(largeDir);
    for (QProcessEnvironment *env : {&small, &large}) {
        env->insert(QStringLiteral("TOVIX_KEYCHAIN_SERVICE"), QStringLiteral("tovix-bench-home-history"));
        env->insert(QStringLiteral("TOVIX_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("home"));
    }
    const QString stored = storeSignedInAgent(small, 1000) + storeSignedInAgent(large, 50000);
    if (!stored.isEmpty()) {
        state.SkipWithError(qPrintable("the signed-in agent could not be stored: " + stored));
        return;
    }
    const QString app = QStringLiteral(TOVIX_APP_PATH);
    double otherSmall = 0;
    double otherLarge = 0;
    const bool timed = interleavedRatio(
        state, "cached1000_ms",
        [&] {
            if (!comparePath.isEmpty())
                otherSmall += timedRun(comparePath, {}, small);
            return timedRun(app, {}, small);
        },
        "cached50000_ms",
        [&] {
            if (!comparePath.isEmpty())
                otherLarge += timedRun(comparePath, {}, large);
            return timedRun(app, {}, large);
        },
        "a child did not draw its home page");
    if (timed) {
        const double smallMb = homeMegabytes(app, small);
        const double largeMb = homeMegabytes(app, large);
        state.counters["home1000_mb"] = smallMb;
        state.counters["home50000_mb"] = largeMb;
        state.counters["home_mb_delta"] = largeMb - smallMb;
        if (!comparePath.isEmpty()) {
            const double runs = double(state.iterations());
            state.counters["compare1000_ms"] = otherSmall / runs;
            state.counters["compare50000_ms"] = otherLarge / runs;
            state.counters["compare_ratio"] = otherLarge / otherSmall;
            const double otherSmallMb = homeMegabytes(comparePath, small);
            const double otherLargeMb = homeMegabytes(comparePath, large);
            state.counters["compare_home1000_mb"] = otherSmallMb;
            state.counters["compare_home50000_mb"] = otherLargeMb;
        }
    }
    QCoro::waitFor(StorageService::atDefaultPlaces().clearAll());
}
BENCHMARK(BM_ColdStartToHomeByHistory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--floor") == 0 || std::strcmp(argv[i], "--floor=material") == 0)
            return runFloor(argc, argv, argv[i][7] == '=');
    }
    // Ours, taken out before Google Benchmark reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--compare=", 10) == 0)
            comparePath = QString::fromLocal8Bit(argv[i] + 10);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // The stores' coroutines need the loop for as long as the benchmarks run.
    QCoreApplication app(argc, argv);
    selfPath = QCoreApplication::applicationFilePath();
    return runBenchmarks(argc, argv);
}
