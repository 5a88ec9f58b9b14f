// Cold start to the first frame of the window: the app's own binary against a minimal
// Qt Quick window (this program run as a child), each a fresh process, interleaved so that a
// change of machine load touches both. The ratio is the app's cost over Qt's own floor.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_main.h"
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

// The floor: a window with one rectangle, left as soon as its first frame is drawn.
int runFloor(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nWindow { width: 400; height: 820; visible: true;"
                      " Rectangle { anchors.fill: parent; color: \"#F5F5F5\" } }",
                      QUrl(QStringLiteral("qrc:/floor.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return app.exec();
}

QString selfPath;

// Starts a process and waits until it has drawn its first frame and left; milliseconds.
double timedRun(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

QProcessEnvironment childEnvironment(const QTemporaryDir &dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A configuration that loads, stores of its own, and nothing reached over the network
    // before the first frame.
    env.insert(QStringLiteral("TOVIX_API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("TOVIX_APP_ID"), QStringLiteral("482913570"));
    env.insert(QStringLiteral("TOVIX_SERVER_KEY"), QStringLiteral("bench-key"));
    env.insert(QStringLiteral("TOVIX_REST_API_KEY"), QStringLiteral("tvxk_bench"));
    env.insert(QStringLiteral("TOVIX_CONFIG"), dir.filePath(QStringLiteral("none.conf")));
    env.insert(QStringLiteral("TOVIX_PREFERENCES_FILE"), dir.filePath(QStringLiteral("preferences.conf")));
    env.insert(QStringLiteral("TOVIX_KEYCHAIN_SERVICE"), QStringLiteral("tovix-bench-startup"));
    env.insert(QStringLiteral("TOVIX_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    env.insert(QStringLiteral("TOVIX_FONT_DIR"), QStringLiteral(TOVIX_APP_DIR "/fonts"));
    return env;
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
        StorageService::setPreferencesFile(fullDir.filePath(QStringLiteral("preferences.conf")));
        StorageService::setSecureStore(std::make_shared<NoSecureStore>());
        QCoro::waitFor(StorageService::saveThemeMode(QStringLiteral("dark")));
        QList<RechargeModel> history;
        for (int i = 0; i < int(state.range(0)); ++i)
            history.append(RechargeModel{.id = 100000 + i, .phoneNo = QStringLiteral("07712%1").arg(10000 + i),
                                         .amount = 500.0, .status = QStringLiteral("success"),
                                         .createdTime = QStringLiteral("2025-01-15T14:05:00"),
                                         .openingBalance = 10000.0, .closingBalance = 9514.5});
        const bool cached = QCoro::waitFor(StorageService::cacheData(QStringLiteral("rechargeHistory"), history)).ok();
        StorageService::setPreferencesFile({});
        StorageService::setSecureStore(nullptr);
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

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--floor") == 0)
            return runFloor(argc, argv);
    }
    // Alive through the runs: the cache is written through the app's store.
    QCoreApplication app(argc, argv);
    selfPath = QCoreApplication::applicationFilePath();
    return runBenchmarks(argc, argv);
}
