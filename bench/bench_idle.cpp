// What the app costs while the agent only waits, and what its start costs: the built tovix,
// signed in against the local back office under Xvfb, left alone on each page where something
// moves by itself (the notice strip, the carousel, the pulsing badges of running jobs) and on
// pages where nothing does, side by side with R1, a bare Material window whose one text strip
// moves as the notice strip does (this program run as --reference-host). CPU time comes from
// /proc/<pid>/stat; frames and the time spent drawing them from FrameMeter (the automation
// hook's "frames", and the host's own meter). TOVIX_IDLE_SECONDS sets each window (default 60);
// with TOVIX_SCREENSHOT_DIR each page is saved as idle-N.png before its window.
// BM_StartUp times spawn to the login page's first frame (Xvfb and offscreen) and, signed in
// with 5,000 cached recharges, to the main shell's (Xvfb), against R0, a bare Material window
// (this program run as --floor=material). TOVIX_IDLE_APP_ENV, blank-separated NAME=VALUE
// pairs, goes to the app alone (QT_QUICK_BACKEND=software, QSG_RENDER_LOOP=threaded...), so
// the references stay as Qt starts them. Run it inside a session with a keyring:
// scripts/bench-idle.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <unistd.h>
#include <vector>

#include "automation/frame_meter.h"
#include "cold_start.h"
#include "e2e_harness.h"
#include "process_figures.h"

using namespace E2e;
using ProcessFigures::cpuSeconds;

namespace {

// R1: the QML file in a window, printing its frames and their drawing time once a second.
int runReferenceHost(int argc, char **argv, const char *qmlFile)
{
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    FrameMeter *meter = nullptr;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [&](QObject *object) {
        if (auto *window = qobject_cast<QQuickWindow *>(object))
            meter = new FrameMeter(window);
    });
    engine.load(QUrl::fromLocalFile(QString::fromLocal8Bit(qmlFile)));
    if (engine.rootObjects().isEmpty() || !meter)
        return 1;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, &app, [&] {
        std::printf("frames %lld drawing %.3f\n", static_cast<long long>(meter->frames()), meter->drawingMs());
        std::fflush(stdout);
    });
    report.start(1000);
    return app.exec();
}

// Frames drawn so far and the milliseconds spent drawing them; frames < 0 when unknown.
struct FrameCount {
    qint64 frames = -1;
    double drawingMs = 0;
};

struct Sample {
    double cpuPerMinute = NAN;
    double framesPerSecond = NAN;
    double drawingMsPerFrame = NAN; // end of the animation step to the swap
    double cpuMsPerFrame = NAN;     // the whole process's CPU time over the frames drawn
};

// Measures one quiet window of a process.
Sample measure(qint64 pid, const std::function<FrameCount()> &frames, int seconds)
{
    const double cpu0 = cpuSeconds(pid);
    const FrameCount frames0 = frames();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(seconds * 1000);
    const double elapsed = double(clock.elapsed()) / 1000.0;
    const double cpu1 = cpuSeconds(pid);
    const FrameCount frames1 = frames();
    Sample s;
    s.cpuPerMinute = (cpu1 - cpu0) * 60.0 / elapsed;
    if (frames0.frames >= 0 && frames1.frames >= 0) {
        const qint64 drawn = frames1.frames - frames0.frames;
        s.framesPerSecond = double(drawn) / elapsed;
        if (drawn > 0) {
            s.drawingMsPerFrame = (frames1.drawingMs - frames0.drawingMs) / double(drawn);
            s.cpuMsPerFrame = (cpu1 - cpu0) * 1000.0 / double(drawn);
        }
    }
    return s;
}

void print(const char *what, const Sample &s)
{
    std::printf("%s: %.2f CPU s/min, %.2f frames/s, %.2f ms drawing a frame, %.2f CPU ms a frame\n", what,
                s.cpuPerMinute, s.framesPerSecond, s.drawingMsPerFrame, s.cpuMsPerFrame);
    std::fflush(stdout);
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

// TOVIX_IDLE_APP_ENV added to an environment of the app.
void addAppEnvironment(QProcessEnvironment &env)
{
    const QStringList pairs = qEnvironmentVariable("TOVIX_IDLE_APP_ENV").split(' ', Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype equals = pair.indexOf('=');
        if (equals > 0)
            env.insert(pair.left(equals), pair.mid(equals + 1));
    }
}

// A positive whole number from the environment, or the fallback.
int positiveSetting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// A page of the run: how to reach it from the one before, and what shows it is ready.
struct Page {
    const char *name;
    std::function<bool(App &)> open;
    double maxFramesPerSecond = 25;
};

void BM_IdleCost(benchmark::State &state)
{
    const int seconds = positiveSetting("TOVIX_IDLE_SECONDS", 60);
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
        addAppEnvironment(app->env);
        if (!app->start() || !run.signIn(*app)
            || !waitUntil([&] { return app->shown("homeTicker"); }, 30000)) {
            state.SkipWithError("the sample agent did not reach the dashboard with notices");
            return;
        }
        const auto appFrames = [&]() -> FrameCount {
            const Json reply = app->call({{"cmd", "frames"}});
            if (!reply.contains("frames"))
                return {};
            return {reply["frames"].get<qint64>(), reply.value("drawingMs", 0.0)};
        };
        Office &office = *run.office;
        // The sample agent's dashboard lists a recharge still "started" among its latest rows;
        // with the history emptied it shows none, and only the strip and the carousel move.
        const std::vector<Page> pages = {
            {"home with a processing row (strip, carousel, pulsing badge, spinner)",
             [](App &a) { return waitUntil([&] { return a.shown("processingBadge"); }); }},
            {"home (strip, carousel)",
             [&](App &a) {
                 office.setFaults({"history empty"});
                 return waitUntil([&] { return a.shown("recentEmpty"); });
             }},
            {"profile (strip)",
             [&](App &a) {
                 office.clearFaults();
                 return a.tap("bottomBarItem4") && waitUntil([&] { return a.shown("profileShopName"); });
             }},
            {"history with processing and pending rows (strip, badges)",
             [](App &a) {
                 return a.tap("bottomBarItem3")
                     && waitUntil([&] { return a.shown("historyRechargeRow0") && a.shown("processingBadge"); });
             }},
            // The drawer's pages open from the dashboard, whose header has the menu.
            {"complaint list (nothing moves)",
             [](App &a) {
                 return a.tap("bottomBarItem0") && a.openFromDrawer("Complaints", "complaintList")
                     && waitUntil([&] { return a.shown("complaintRow0") || a.shown("complaintEmpty"); });
             },
             1.0},
            {"statement (nothing moves)",
             [](App &a) {
                 return a.tap("bottomBarItem0") && a.openFromDrawer("Transaction History", "statementRows")
                     && waitUntil([&] { return a.shown("statementCard0"); });
             },
             1.0},
        };
        std::vector<Sample> samples;
        for (const Page &page : pages) {
            if (!page.open(*app)) {
                state.SkipWithError(("the page did not open: " + std::string(page.name)).c_str());
                return;
            }
            // Its first loads, pictures and entrance are over.
            QTest::qWait(5000);
            Run::picture(*app, "idle-" + QString::number(samples.size() + 1));
            samples.push_back(measure(app->pid(), appFrames, seconds));
            print(page.name, samples.back());
        }
        app->stop();

        // R1 on the same display, measured the same way: as Qt starts it, then on the software
        // renderer, which the app chooses where OpenGL is drawn on the CPU.
        const auto measureReference = [&](bool software) -> std::optional<Sample> {
            QProcess host;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("DISPLAY", run.display->name());
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.insert("MESA_SHADER_CACHE_DIR", run.dir.path() + "/shader-cache");
            if (software)
                env.insert("QT_QUICK_BACKEND", "software");
            host.setProcessEnvironment(env);
            const QString hostOut = run.dir.path() + (software ? "/reference-software.out" : "/reference.out");
            host.setStandardOutputFile(hostOut);
            host.setStandardErrorFile(QProcess::nullDevice());
            host.start(selfPath, {"--reference-host", TOVIX_IDLE_REFERENCE_QML});
            const auto hostFrames = [&]() -> FrameCount {
                const QList<QByteArray> words = readFile(hostOut).trimmed().split('\n').last().split(' ');
                if (words.size() != 4 || words.at(0) != "frames")
                    return {};
                return {words.at(1).toLongLong(), words.at(3).toDouble()};
            };
            if (!host.waitForStarted(5000) || !waitUntil([&] { return hostFrames().frames > 0; }))
                return std::nullopt;
            QTest::qWait(3000);
            const Sample sample = measure(host.processId(), hostFrames, seconds);
            host.kill();
            host.waitForFinished(3000);
            return sample;
        };
        const std::optional<Sample> measured = measureReference(false);
        const std::optional<Sample> measuredSoftware = measureReference(true);
        if (!measured || !measuredSoftware) {
            state.SkipWithError("the reference window did not draw");
            return;
        }
        const Sample reference = *measured;
        const Sample referenceSoftware = *measuredSoftware;
        print("R1, the bare strip", reference);
        print("R1 on the software renderer", referenceSoftware);

        std::vector<Row> rows;
        const double cpuGoals[] = {2.0, 1.5, 1.3, 2.0, NAN, NAN};
        for (size_t i = 0; i < pages.size(); ++i) {
            const std::string name = pages[i].name;
            rows.push_back({"CPU s per minute, " + name, samples[i].cpuPerMinute, reference.cpuPerMinute, NAN,
                            cpuGoals[i]});
            rows.push_back({"frames per second, " + name, samples[i].framesPerSecond, reference.framesPerSecond,
                            pages[i].maxFramesPerSecond, NAN});
            rows.push_back({"ms drawing a frame, " + name, samples[i].drawingMsPerFrame, reference.drawingMsPerFrame,
                            NAN, i == 1 ? 1.5 : NAN});
            rows.push_back({"CPU ms per frame, " + name, samples[i].cpuMsPerFrame, reference.cpuMsPerFrame, NAN, NAN});
        }
        // Both on the software renderer: the app's own choice under CPU-drawn OpenGL.
        rows.push_back({"CPU s per minute, home (strip, carousel), against R1 on the software renderer",
                        samples[1].cpuPerMinute, referenceSoftware.cpuPerMinute, NAN, 2.0});
        rows.push_back({"frames per second, R1 on the software renderer", referenceSoftware.framesPerSecond, NAN, NAN,
                        NAN});
        printRows(rows);
        const char *keys[] = {"home_job", "home", "profile", "history", "complaints", "statement"};
        for (size_t i = 0; i < pages.size(); ++i) {
            state.counters[std::string(keys[i]) + "_cpu_s_per_min"] = samples[i].cpuPerMinute;
            state.counters[std::string(keys[i]) + "_fps"] = samples[i].framesPerSecond;
        }
        state.counters["reference_cpu_s_per_min"] = reference.cpuPerMinute;
        state.counters["reference_fps"] = reference.framesPerSecond;
        state.counters["reference_software_cpu_s_per_min"] = referenceSoftware.cpuPerMinute;
        state.SetIterationTime(double(pages.size() + 2) * seconds);
    }
}
BENCHMARK(BM_IdleCost)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Spawn to the first frame of the login page (no stored sign-in) and, signed in with a warm
// cache, of the main shell, against R0; each pair interleaved TOVIX_STARTUP_RUNS times (5).
void BM_StartUp(benchmark::State &state)
{
    const int runs = positiveSetting("TOVIX_STARTUP_RUNS", 5);
    for (auto _ : state) {
        QTemporaryDir dir;
        XDisplay display(dir.path());
        if (!display.start()) {
            state.SkipWithError("Xvfb did not start");
            return;
        }
        const QString fonts = QFileInfo(QStringLiteral(TOVIX_APP_EXE)).absolutePath() + "/fonts";
        const auto onXvfb = [&](QProcessEnvironment env) {
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.insert("DISPLAY", display.name());
            // Warm, as on a machine that has run the app before: the first runs below fill it.
            env.insert("MESA_SHADER_CACHE_DIR", dir.filePath("shader-cache"));
            return env;
        };
        QTemporaryDir loginDir;
        QProcessEnvironment offscreen = ColdStart::childEnvironment(loginDir, fonts, "login");
        offscreen.insert("QT_QPA_PLATFORM", "offscreen");
        const QProcessEnvironment loginXvfb = onXvfb(offscreen);
        QTemporaryDir homeDir;
        QProcessEnvironment home = onXvfb(ColdStart::childEnvironment(homeDir, fonts, "home"));
        home.insert("TOVIX_KEYCHAIN_SERVICE", "tovix-bench-idle-start");
        const QString stored = ColdStart::storeSignedInAgent(home);
        if (!stored.isEmpty()) {
            state.SkipWithError(qPrintable("the signed-in agent could not be stored: " + stored));
            return;
        }
        struct Pair {
            const char *name;
            QProcessEnvironment env;
            double goal;
            double app = 0;
            double floor = 0;
        };
        std::vector<Pair> pairs = {
            {"spawn to the login page's first frame, Xvfb (ms)", loginXvfb, 3},
            {"spawn to the login page's first frame, offscreen (ms)", offscreen, 3},
            {"spawn to home signed in, 5,000 cached, Xvfb (ms)", home, 4},
        };
        const QString app = QStringLiteral(TOVIX_APP_EXE);
        for (Pair &p : pairs) {
            QProcessEnvironment appEnv = p.env;
            addAppEnvironment(appEnv);
            // One untimed run of each first: the shader cache and the page cache.
            ColdStart::timedToFrame(selfPath, {"--floor=material"}, p.env);
            ColdStart::timedToFrame(app, {}, appEnv);
            for (int i = 0; i < runs; ++i) {
                const double floor = ColdStart::timedToFrame(selfPath, {"--floor=material"}, p.env);
                const double ms = ColdStart::timedToFrame(app, {}, appEnv);
                if (floor < 0 || ms < 0) {
                    state.SkipWithError((std::string("a child did not draw the frame it waits for: ") + p.name).c_str());
                    QCoro::waitFor(StorageService::atDefaultPlaces().clearAll());
                    return;
                }
                p.floor += floor / runs;
                p.app += ms / runs;
            }
            std::printf("%s: app %.0f, R0 %.0f\n", p.name, p.app, p.floor);
            std::fflush(stdout);
        }
        QCoro::waitFor(StorageService::atDefaultPlaces().clearAll());
        std::vector<Row> rows;
        for (const Pair &p : pairs)
            rows.push_back({p.name, p.app, p.floor, NAN, p.goal});
        printRows(rows);
        state.counters["login_xvfb_ratio"] = pairs[0].app / pairs[0].floor;
        state.counters["login_offscreen_ratio"] = pairs[1].app / pairs[1].floor;
        state.counters["home_xvfb_ratio"] = pairs[2].app / pairs[2].floor;
        state.SetIterationTime((pairs[0].app + pairs[1].app + pairs[2].app) / 1000.0);
    }
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--reference-host") == 0)
        return runReferenceHost(argc, argv, argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "--floor=material") == 0)
        return ColdStart::runFloor(argc, argv, true);
    QCoreApplication app(argc, argv);
    selfPath = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
