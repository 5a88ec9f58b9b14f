// What the app costs while the agent only waits: the built tovix, signed in against the local
// back office under Xvfb, left alone on the dashboard with notices, on a page where only the
// notice strip moves and on one where nothing moves, side by side with a bare Material window whose one text strip moves as the
// notice strip does (this program run as --reference-host). CPU time comes from
// /proc/<pid>/stat, frames from QQuickWindow::frameSwapped (the automation hook's "frames", and
// the host's own count). TOVIX_IDLE_SECONDS sets each window (default 60). Run it inside a
// session with a keyring: scripts/bench-idle.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

#include "e2e_harness.h"
#include "process_figures.h"

using namespace E2e;
using ProcessFigures::cpuSeconds;

namespace {

// The reference: the QML file in a window, printing its frame count once a second.
int runReferenceHost(int argc, char **argv, const char *qmlFile)
{
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    qint64 frames = 0;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [&](QObject *object) {
        if (auto *window = qobject_cast<QQuickWindow *>(object))
            QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] { ++frames; });
    });
    engine.load(QUrl::fromLocalFile(QString::fromLocal8Bit(qmlFile)));
    if (engine.rootObjects().isEmpty())
        return 1;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, &app, [&] {
        std::printf("frames %lld\n", static_cast<long long>(frames));
        std::fflush(stdout);
    });
    report.start(1000);
    return app.exec();
}

struct Sample {
    double cpuPerMinute = NAN;
    double framesPerSecond = NAN;
};

// Measures one quiet window of a process: CPU seconds per minute and frames per second.
Sample measure(qint64 pid, const std::function<qint64()> &frames, int seconds)
{
    const double cpu0 = cpuSeconds(pid);
    const qint64 frames0 = frames();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(seconds * 1000);
    const double elapsed = double(clock.elapsed()) / 1000.0;
    const double cpu1 = cpuSeconds(pid);
    const qint64 frames1 = frames();
    Sample s;
    s.cpuPerMinute = (cpu1 - cpu0) * 60.0 / elapsed;
    if (frames0 >= 0 && frames1 >= 0)
        s.framesPerSecond = double(frames1 - frames0) / elapsed;
    return s;
}

// One line of the result table. Rows with a reference show the ratio; the goal is either a
// ratio to the reference or a ceiling of the app's own figure.
struct Row {
    std::string measure;
    double app = NAN;
    double reference = NAN;
    double ceiling = NAN;     // app <= ceiling
    double ratioCeiling = NAN; // app / reference <= ratioCeiling
};

void printRows(const std::vector<Row> &rows)
{
    std::printf("\n| measure | app | reference | ratio | goal | met |\n|---|---|---|---|---|---|\n");
    for (const Row &r : rows) {
        const double ratio = r.app / r.reference;
        std::string goal = "-";
        bool met = true;
        if (!std::isnan(r.ratioCeiling)) {
            goal = "ratio <= " + QString::number(r.ratioCeiling).toStdString();
            met = ratio <= r.ratioCeiling;
        } else if (!std::isnan(r.ceiling)) {
            goal = "<= " + QString::number(r.ceiling).toStdString();
            met = r.app <= r.ceiling;
        }
        const auto cell = [](double v) { return std::isnan(v) ? std::string("-") : QString::number(v, 'f', 2).toStdString(); };
        std::printf("| %s | %s | %s | %s | %s | %s |\n", r.measure.c_str(), cell(r.app).c_str(),
                    cell(r.reference).c_str(), cell(ratio).c_str(), goal.c_str(), goal == "-" ? "" : met ? "yes" : "NO");
    }
    std::fflush(stdout);
}

QString selfPath;

void BM_IdleCost(benchmark::State &state)
{
    bool ok = false;
    int seconds = qEnvironmentVariableIntValue("TOVIX_IDLE_SECONDS", &ok);
    if (!ok || seconds <= 0)
        seconds = 60;
    for (auto _ : state) {
        Run run;
        std::unique_ptr<App> app;
        const QString started = run.start();
        if (!started.isEmpty()) {
            state.SkipWithError(started.toStdString().c_str());
            return;
        }
        app = run.newApp();
        // The app as shipped: Qt's default logging, not the suites' debug lines.
        app->env.remove("QT_LOGGING_RULES");
        if (!app->start() || !run.signIn(*app)
            || !waitUntil([&] { return app->shown("homeTicker"); }, 30000)) {
            state.SkipWithError("the sample agent did not reach the dashboard with notices");
            return;
        }
        const auto appFrames = [&]() -> qint64 {
            const Json reply = app->call({{"cmd", "frames"}});
            return reply.contains("frames") ? reply["frames"].get<qint64>() : -1;
        };
        QTest::qWait(5000); // the first refresh, its pictures and the entrance are over
        const Sample home = measure(app->pid(), appFrames, seconds);
        std::printf("home with notices: %.2f CPU s/min, %.2f frames/s\n", home.cpuPerMinute, home.framesPerSecond);
        std::fflush(stdout);

        // The profile page: only its notice strip moves, as in the reference.
        if (!app->tap("bottomBarItem4")) {
            state.SkipWithError("the profile page did not open");
            return;
        }
        QTest::qWait(3000);
        const Sample strip = measure(app->pid(), appFrames, seconds);
        std::printf("profile page: %.2f CPU s/min, %.2f frames/s\n", strip.cpuPerMinute, strip.framesPerSecond);
        std::fflush(stdout);

        // The complaint list, through the drawer: nothing on it moves by itself.
        if (!app->tap("bottomBarItem0") || !app->tap("balanceHeaderMenu") || !app->tap("drawerEntry:Complaints")
            || !waitUntil([&] { return app->shown("complaintRow0") || app->shown("complaintEmpty"); })) {
            state.SkipWithError("the complaint list did not open");
            return;
        }
        QTest::qWait(3000);
        const Sample still = measure(app->pid(), appFrames, seconds);
        std::printf("complaint list: %.2f CPU s/min, %.2f frames/s\n", still.cpuPerMinute, still.framesPerSecond);
        std::fflush(stdout);
        app->stop();

        // The reference on the same display, measured the same way.
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", run.display->name());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("MESA_SHADER_CACHE_DIR", run.dir.path() + "/shader-cache");
        host.setProcessEnvironment(env);
        const QString hostOut = run.dir.path() + "/reference.out";
        host.setStandardOutputFile(hostOut);
        host.setStandardErrorFile(QProcess::nullDevice());
        host.start(selfPath, {"--reference-host", TOVIX_IDLE_REFERENCE_QML});
        const auto hostFrames = [&]() -> qint64 {
            const QList<QByteArray> lines = readFile(hostOut).trimmed().split('\n');
            return lines.last().startsWith("frames ") ? lines.last().mid(7).toLongLong() : -1;
        };
        if (!host.waitForStarted(5000) || !waitUntil([&] { return hostFrames() > 0; })) {
            state.SkipWithError("the reference window did not draw");
            return;
        }
        QTest::qWait(3000);
        const Sample reference = measure(host.processId(), hostFrames, seconds);
        host.kill();
        host.waitForFinished(3000);
        std::printf("reference strip: %.2f CPU s/min, %.2f frames/s\n", reference.cpuPerMinute,
                    reference.framesPerSecond);

        // Further measures of the same run go in as rows here.
        const std::vector<Row> rows = {
            {"CPU s per minute, home with notices", home.cpuPerMinute, reference.cpuPerMinute, NAN, 1.5},
            {"frames per second, home with notices", home.framesPerSecond, reference.framesPerSecond, NAN, NAN},
            {"CPU s per minute, profile page (only the notice strip moves)", strip.cpuPerMinute,
             reference.cpuPerMinute, NAN, NAN},
            {"frames per second, profile page", strip.framesPerSecond, reference.framesPerSecond, NAN, NAN},
            {"CPU s per minute, complaint list (nothing moves)", still.cpuPerMinute, reference.cpuPerMinute, NAN, NAN},
            {"frames per second, complaint list (nothing moves)", still.framesPerSecond, NAN, 1.0, NAN},
        };
        printRows(rows);
        state.counters["home_cpu_s_per_min"] = home.cpuPerMinute;
        state.counters["home_fps"] = home.framesPerSecond;
        state.counters["strip_cpu_s_per_min"] = strip.cpuPerMinute;
        state.counters["strip_fps"] = strip.framesPerSecond;
        state.counters["still_cpu_s_per_min"] = still.cpuPerMinute;
        state.counters["still_fps"] = still.framesPerSecond;
        state.counters["reference_cpu_s_per_min"] = reference.cpuPerMinute;
        state.counters["reference_fps"] = reference.framesPerSecond;
        state.counters["home_cpu_ratio"] = home.cpuPerMinute / reference.cpuPerMinute;
        state.SetIterationTime(4.0 * seconds);
    }
}
BENCHMARK(BM_IdleCost)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--reference-host") == 0)
        return runReferenceHost(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    selfPath = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
