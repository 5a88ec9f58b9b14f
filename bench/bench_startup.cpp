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

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_main.h"

namespace {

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
    double floorTotal = 0;
    double appTotal = 0;
    for (auto _ : state) {
        const double floor = timedRun(selfPath, {QStringLiteral("--floor")}, env);
        const double app = timedRun(QStringLiteral(TOVIX_APP_PATH), {}, env);
        if (floor < 0 || app < 0) {
            state.SkipWithError("a child did not draw its first frame");
            return;
        }
        floorTotal += floor;
        appTotal += app;
        state.SetIterationTime(app / 1000);
    }
    const double runs = double(state.iterations());
    state.counters["app_ms"] = appTotal / runs;
    state.counters["floor_ms"] = floorTotal / runs;
    state.counters["ratio"] = appTotal / floorTotal;
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--floor") == 0)
            return runFloor(argc, argv);
    }
    {
        QCoreApplication app(argc, argv);
        selfPath = QCoreApplication::applicationFilePath();
    }
    return runBenchmarks(argc, argv);
}
