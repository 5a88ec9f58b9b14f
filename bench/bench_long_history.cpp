// What a long history costs the built tovix, signed in against the local back office under
// Xvfb, with the back office's history made long by its faults file ("history many N",
// "history tiny N"). In one run, side by side:
//   - 20,000 cached recharges against 1,000: opening the History tab until its first row
//     shows, the memory on home, and the CPU time of a still page (the complaint list) with
//     the back office gone;
//   - a valid 3 MB reply of 230,000 small records, and one of 50,000 full records (about
//     24 MB), for the recharges alone and for both histories (the History page asks for both):
//     a question to the app every 100 ms while it reads, keeps and caches the list (the longest
//     wait for an answer, and how many waited over 100 ms), and the peak memory over the
//     signed-in app's;
//   - the 50,000 full records as the first history an app ever gets: home shows its rows;
//   - one minute on home with unchanged replies: the bytes the app wrote to its files and the
//     writes of the keyring's file (the keyring daemon rewrites it whole for every write).
// TOVIX_LONG_SECONDS sets the still-page and the home windows (default 60). TOVIX_BENCH_APP
// runs another build of tovix (a "before" figure).
// BM_LongRepliesOnHome: home's 4-second refresh answered with the 24 MB history, this build and
// TOVIX_BENCH_COMPARE_APP in turn: the longest wait of a question every 100 ms and the window
// thread's CPU time per reply (TOVIX_LONG_PAIRS pairs, default 5; TOVIX_LONG_SECONDS each,
// default 40). Run it inside a session with a keyring:
// scripts/with-keyring build/bench/bench_long_history.
#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

#include "bench_main.h"
#include "e2e_harness.h"
#include "process_figures.h"

using namespace E2e;
using ProcessFigures::cpuSeconds;
using ProcessFigures::statusMegabytes;

namespace {

// The files under some folders as (size, change time, inode); a file whose entry changed was
// written again, whole.
struct FileWatch {
    QStringList folders;
    QHash<QString, std::tuple<qint64, qint64, quint64>> seen;
    qint64 bytes = 0;
    int rewrites = 0;

    void look()
    {
        for (const QString &folder : folders) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QFileInfo info(path);
                const auto entry = std::make_tuple(info.size(), info.metadataChangeTime().toMSecsSinceEpoch(),
                                                   quint64(info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()));
                const auto old = seen.constFind(path);
                if (old != seen.constEnd() && *old != entry) {
                    bytes += info.size();
                    ++rewrites;
                }
                seen.insert(path, entry);
            }
        }
    }
    void reset()
    {
        look();
        bytes = 0;
        rewrites = 0;
    }
};

struct Row {
    std::string measure;
    double small = NAN; // 1,000 cached recharges, or the signed-in app
    double large = NAN; // 20,000, or the long reply
    std::string goal;
    std::function<bool()> met;
};

void printRows(const std::vector<Row> &rows)
{
    std::printf("\n| measure | 1,000 / before | 20,000 / after | ratio | goal | met |\n|---|---|---|---|---|---|\n");
    const auto cell = [](double v) { return std::isnan(v) ? std::string("-") : QString::number(v, 'f', 2).toStdString(); };
    for (const Row &r : rows)
        std::printf("| %s | %s | %s | %s | %s | %s |\n", r.measure.c_str(), cell(r.small).c_str(), cell(r.large).c_str(),
                    cell(r.large / r.small).c_str(), r.goal.c_str(), r.met ? (r.met() ? "yes" : "NO") : "");
    std::fflush(stdout);
}

// Starts the app of this build, or the one TOVIX_BENCH_APP (or `program`) names.
bool startApp(App &app, QString program = {})
{
    const QString other = program.isEmpty() ? qEnvironmentVariable("TOVIX_BENCH_APP") : program;
    if (other.isEmpty())
        return app.start();
    // The wrapper runs the other build; the path the harness appends is left unused.
    return app.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\""), other});
}

// A fresh app of this build (or `program`), signed in, on home and settled; null with `failure`
// set when it did not get there.
std::unique_ptr<App> appOnHome(Run &run, QString &failure, const QString &program = {})
{
    if (!run.resetOffice()) {
        failure = "the back office did not start again";
        return nullptr;
    }
    std::unique_ptr<App> app = run.newApp(10000);
    app->env.remove("QT_LOGGING_RULES");
    if (!startApp(*app, program) || !run.signIn(*app) || !waitUntil([&] { return app->shown("recentRow0"); }, 60000)) {
        failure = "the agent did not reach the dashboard";
        return nullptr;
    }
    QTest::qWait(10000);
    return app;
}

struct Figures {
    double openMs = NAN;
    double homeMb = NAN;
    double stillCpuPerMinute = NAN;
};

// One app over a history of `records` recharges: signed in, the history kept and cached, then
// the measures.
std::optional<Figures> measureHistory(Run &run, int records, int seconds, QString &failure)
{
    if (!run.resetOffice()) {
        failure = "the back office did not start";
        return std::nullopt;
    }
    run.office->setFaults({QStringLiteral("history many %1").arg(records)});
    std::unique_ptr<App> app = run.newApp(10000);
    app->env.remove("QT_LOGGING_RULES");
    if (!startApp(*app) || !run.signIn(*app) || !waitUntil([&] { return app->shown("recentRow0"); }, 60000)) {
        failure = "the agent did not reach the dashboard";
        return std::nullopt;
    }
    // The first loads, the long list's cache write and the entrance are over.
    QTest::qWait(15000);
    Figures f;
    f.homeMb = statusMegabytes(app->pid(), "VmRSS");

    QElapsedTimer clock;
    clock.start();
    if (!app->tap("bottomBarItem3") || !waitUntil([&] { return app->shown("historyRechargeRow0"); }, 60000)) {
        failure = "the history page did not show its rows";
        return std::nullopt;
    }
    f.openMs = double(clock.elapsed());

    if (!app->tap("bottomBarItem0") || !app->openFromDrawer("Complaints", "complaintList")) {
        failure = "the complaint list did not open";
        return std::nullopt;
    }
    QTest::qWait(3000);
    // Nothing answers any more: the page's data cannot change.
    run.office->kill();
    QTest::qWait(2000);
    const double cpu0 = cpuSeconds(app->pid());
    QElapsedTimer still;
    still.start();
    QTest::qWait(seconds * 1000);
    f.stillCpuPerMinute = (cpuSeconds(app->pid()) - cpu0) * 60000.0 / double(still.elapsed());
    app->stop();
    return f;
}

// One question to the window, its wait counted (over 100 ms: slow), `then` run, and the rest of
// its 100 ms waited out.
void ask(App &app, double &longestMs, int &slow, int &questions, const std::function<void()> &then = {})
{
    QElapsedTimer one;
    one.start();
    app.call({{"cmd", "ping"}}, 60000);
    const double waited = double(one.elapsed());
    ++questions;
    longestMs = std::max(longestMs, waited);
    slow += waited > 100;
    if (then)
        then();
    QTest::qWait(int(std::max<qint64>(0, 100 - one.elapsed())));
}

struct Reply {
    double signedInMb = NAN;
    double peakMb = NAN;
    double longestWaitMs = NAN;
    int slowAnswers = 0; // over 100 ms
    int questions = 0;
    bool shown = false;
};

// A signed-in app on the History tab asks again (its search button) while the back office
// answers with `fault`; questions every 100 ms until the list shows (row 0 reads `rowText`)
// and 8 s more, for its cache write.
std::optional<Reply> measureReply(Run &run, const QString &fault, const QString &rowText, QString &failure)
{
    const std::unique_ptr<App> app = appOnHome(run, failure);
    if (!app)
        return std::nullopt;
    Reply reply;
    reply.signedInMb = statusMegabytes(app->pid(), "VmRSS");
    if (!app->tap("bottomBarItem3") || !waitUntil([&] { return app->shown("historyRechargeRow0"); }, 30000)) {
        failure = "the history page did not open";
        return std::nullopt;
    }
    run.office->setFaults({fault});
    app->tap("historySearchButton");
    QElapsedTimer total;
    total.start();
    QElapsedTimer since;
    reply.longestWaitMs = 0;
    while (total.elapsed() < 120000 && (!reply.shown || since.elapsed() < 8000)) {
        ask(*app, reply.longestWaitMs, reply.slowAnswers, reply.questions, [&] {
            if (!reply.shown && reply.questions % 5 == 0 && app->texts("historyRechargeRow0").contains(rowText)) {
                reply.shown = true;
                since.start();
            }
        });
    }
    reply.peakMb = statusMegabytes(app->pid(), "VmHWM");
    std::printf("%s: shown %d, %d questions, longest wait %.0f ms, %d over 100 ms, memory %.0f -> peak %.0f MB\n",
                qPrintable(fault), reply.shown, reply.questions, reply.longestWaitMs, reply.slowAnswers, reply.signedInMb,
                reply.peakMb);
    std::fflush(stdout);
    app->stop();
    return reply;
}

// A fresh app whose first history is the long one: how long after sign-in home shows its first
// row, and whether the History tab then shows the list's first record.
struct FirstHistory {
    double homeMs = NAN;
    bool historyShown = false;
};

std::optional<FirstHistory> measureFirstHistory(Run &run, const QString &fault, const QString &rowText, QString &failure)
{
    if (!run.resetOffice()) {
        failure = "the back office did not start again";
        return std::nullopt;
    }
    run.office->setFaults({fault});
    std::unique_ptr<App> app = run.newApp(10000);
    app->env.remove("QT_LOGGING_RULES");
    if (!startApp(*app) || !run.signIn(*app)) {
        failure = "the agent did not sign in";
        return std::nullopt;
    }
    FirstHistory first;
    QElapsedTimer clock;
    clock.start();
    if (waitUntil([&] { return app->shown("recentRow0"); }, 90000))
        first.homeMs = double(clock.elapsed());
    first.historyShown = app->tap("bottomBarItem3")
        && waitUntil([&] { return app->texts("historyRechargeRow0").contains(rowText); }, 30000);
    std::printf("%s as the first history: home row 0 after %.0f ms, History shows it: %d\n", qPrintable(fault),
                first.homeMs, first.historyShown);
    std::fflush(stdout);
    app->stop();
    run.office->clearFaults();
    return first;
}

struct Writes {
    double appBytes = NAN;
    int keyringWrites = 0;
};

// A positive count from the environment, or `fallback`.
int envCount(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

void BM_LongHistory(benchmark::State &state)
{
    const int seconds = envCount("TOVIX_LONG_SECONDS", 60);
    for (auto _ : state) {
        Run run;
        const QString started = run.start();
        if (!started.isEmpty()) {
            state.SkipWithError(started.toStdString().c_str());
            return;
        }
        QString failure;
        const auto small = measureHistory(run, 1000, seconds, failure);
        const auto large = small ? measureHistory(run, 20000, seconds, failure) : std::nullopt;
        if (!small || !large) {
            state.SkipWithError(failure.toStdString().c_str());
            return;
        }

        // The long replies, then a minute on home with nothing changing.
        const auto tiny = measureReply(run, "history tiny 230000", "ID: #1", failure);
        const auto tinyAlone = tiny ? measureReply(run, "history tiny 230000 recharge", "ID: #1", failure) : std::nullopt;
        // The recharges alone: one reply of 24 MB (the fund history as the office has it).
        const auto full = tiny ? measureReply(run, "history many 50000 recharge", "ID: #1000000", failure) : std::nullopt;
        // Both histories so long: the History page asks for both at once.
        const auto both = full ? measureReply(run, "history many 50000", "ID: #1000000", failure) : std::nullopt;
        const auto first = both ? measureFirstHistory(run, "history many 50000 recharge", "ID: #1000000", failure)
                                : std::nullopt;
        if (!tiny || !tinyAlone || !full || !both || !first) {
            state.SkipWithError(failure.toStdString().c_str());
            return;
        }
        Reply reply = *tiny;
        std::unique_ptr<App> app;

        // A fresh app on home: one minute of its refreshes over unchanged replies.
        run.office->clearFaults();
        app = run.newApp(10000);
        app->env.remove("QT_LOGGING_RULES");
        if (!startApp(*app) || !run.signIn(*app) || !waitUntil([&] { return app->shown("recentRow0"); }, 60000)) {
            state.SkipWithError("the agent did not reach the dashboard");
            return;
        }
        QTest::qWait(40000); // past the first 30 s refresh of the shell
        FileWatch files{{app->folder() + "/config", app->folder() + "/data", app->folder() + "/cache"}};
        FileWatch keyring{{qEnvironmentVariable("XDG_DATA_HOME") + "/keyrings"}};
        files.reset();
        keyring.reset();
        QElapsedTimer minute;
        minute.start();
        while (minute.elapsed() < seconds * 1000) {
            QTest::qWait(100);
            files.look();
            keyring.look();
        }
        Writes writes;
        writes.appBytes = double(files.bytes) * 60000.0 / double(minute.elapsed());
        writes.keyringWrites = keyring.rewrites;
        app->stop();

        const double ratioOpen = large->openMs / small->openMs;
        const double ratioCpu = large->stillCpuPerMinute / small->stillCpuPerMinute;
        const std::vector<Row> rows = {
            {"History tab open until row 0 shows, ms", small->openMs, large->openMs, "ratio <= 1.3",
             [=] { return ratioOpen <= 1.3; }},
            {"memory on home, MB", small->homeMb, large->homeMb, "<= +25 MB",
             [=] { return large->homeMb - small->homeMb <= 25; }},
            {"CPU s per minute, still complaint list, back office gone", small->stillCpuPerMinute,
             large->stillCpuPerMinute, "ratio <= 1.3", [=] { return ratioCpu <= 1.3; }},
            {"230,000 small records: longest wait for an answer, ms", NAN, reply.longestWaitMs, "<= 100",
             [=] { return reply.longestWaitMs <= 100; }},
            {"230,000 small records: answers over 100 ms", NAN, double(reply.slowAnswers), "0",
             [=] { return reply.slowAnswers == 0; }},
            {"230,000 small records in both histories: memory, signed in / peak, MB", reply.signedInMb, reply.peakMb,
             "<= +100 MB", [=] { return reply.peakMb - reply.signedInMb <= 100; }},
            {"230,000 small recharges alone: memory, signed in / peak, MB", tinyAlone->signedInMb, tinyAlone->peakMb,
             "<= +100 MB", [=] { return tinyAlone->peakMb - tinyAlone->signedInMb <= 100; }},
            {"50,000 full recharges (24 MB): longest wait for an answer, ms", NAN, full->longestWaitMs, "<= 100",
             [=] { return full->longestWaitMs <= 100; }},
            {"50,000 full records: answers over 100 ms", NAN, double(full->slowAnswers), "0",
             [=] { return full->slowAnswers == 0; }},
            {"50,000 full records: shown in History (1 = yes)", NAN, double(full->shown), "1",
             [=] { return full->shown; }},
            {"50,000 full records: memory, signed in / peak, MB", full->signedInMb, full->peakMb, "<= +150 MB",
             [=] { return full->peakMb - full->signedInMb <= 150; }},
            {"50,000 full recharges and 50,000 fund requests (two 24 MB replies at once): memory, signed in / peak, MB",
             both->signedInMb, both->peakMb, "-", nullptr},
            {"the same: longest wait for an answer, ms", NAN, both->longestWaitMs, "<= 100",
             [=] { return both->longestWaitMs <= 100; }},
            {"50,000 full records as the first history: home row 0 after sign-in, ms", NAN, first->homeMs,
             "shown", [=] { return !std::isnan(first->homeMs) && first->historyShown; }},
            {"bytes written per minute on home, unchanged replies", NAN, writes.appBytes, "<= 1024",
             [=] { return writes.appBytes <= 1024; }},
            {"keyring file rewrites in that minute", NAN, double(writes.keyringWrites), "0",
             [=] { return writes.keyringWrites == 0; }},
        };
        printRows(rows);
        state.counters["open_ratio"] = ratioOpen;
        state.counters["home_mb_delta"] = large->homeMb - small->homeMb;
        state.counters["still_cpu_ratio"] = ratioCpu;
        state.counters["reply_longest_ms"] = reply.longestWaitMs;
        state.counters["reply_peak_mb_delta"] = reply.peakMb - reply.signedInMb;
        state.counters["full_longest_ms"] = full->longestWaitMs;
        state.counters["full_peak_mb_delta"] = full->peakMb - full->signedInMb;
        state.counters["home_bytes_per_min"] = writes.appBytes;
        state.counters["keyring_writes"] = writes.keyringWrites;
        state.SetIterationTime(2.0 * seconds);
    }
}
BENCHMARK(BM_LongHistory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// What home's 4-second refresh costs the window's thread when each answer is a 24 MB history
// (50,000 full recharges): signed in on home, `seconds` of a question every 100 ms with the
// short history, then the office's history made long, the first long reply read, kept and
// cached, and `seconds` more: the longest wait, and the window thread's CPU time per reply
// over what a short reply's window cost.
struct HomeReplies {
    double longestWaitMs = 0;
    int slowAnswers = 0;
    int questions = 0;
    double windowCpuPerReply = NAN; // s, over what the same window costs with short replies
    double windowCpuBase = NAN;     // s per reply in that window with short replies
    int replies = 0;
    double signedInMb = NAN;
    double peakMb = NAN;
};

std::optional<HomeReplies> measureHomeReplies(Run &run, const QString &program, int seconds, QString &failure)
{
    const std::unique_ptr<App> app = appOnHome(run, failure, program);
    if (!app)
        return std::nullopt;
    HomeReplies out;
    out.signedInMb = statusMegabytes(app->pid(), "VmRSS");
    const auto question = [&] { ask(*app, out.longestWaitMs, out.slowAnswers, out.questions); };
    // The window thread's CPU time and the history requests over `seconds` of questions.
    const auto window = [&](int &replies) {
        const qsizetype asked0 = run.office->requestsTo("history").size();
        const double cpu0 = cpuSeconds(app->pid(), app->pid());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds * 1000)
            question();
        replies = int(run.office->requestsTo("history").size() - asked0);
        return cpuSeconds(app->pid(), app->pid()) - cpu0;
    };
    // What the page, its ticker and the questions cost with the short history.
    int shortReplies = 0;
    const double base = window(shortReplies);
    out.windowCpuBase = shortReplies > 0 ? base / shortReplies : NAN;
    out.longestWaitMs = 0;
    out.slowAnswers = 0;
    out.questions = 0;
    // The first long reply changes the list: kept, shown and cached.
    run.office->setFaults({QStringLiteral("history many 50000 recharge")});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 12000)
        question();
    const double cpu = window(out.replies);
    out.windowCpuPerReply = out.replies > 0 && shortReplies > 0 ? (cpu - base * out.replies / shortReplies) / out.replies
                                                                 : NAN;
    out.peakMb = statusMegabytes(app->pid(), "VmHWM");
    app->stop();
    run.office->clearFaults();
    return out;
}

// This build against TOVIX_BENCH_COMPARE_APP (another build of tovix, a "before"), in turn,
// TOVIX_LONG_PAIRS pairs (default 5) of TOVIX_LONG_SECONDS (default 40) each.
void BM_LongRepliesOnHome(benchmark::State &state)
{
    const int seconds = envCount("TOVIX_LONG_SECONDS", 40);
    const int pairs = envCount("TOVIX_LONG_PAIRS", 5);
    const QString other = qEnvironmentVariable("TOVIX_BENCH_COMPARE_APP");
    for (auto _ : state) {
        Run run;
        const QString started = run.start();
        if (!started.isEmpty()) {
            state.SkipWithError(started.toStdString().c_str());
            return;
        }
        std::printf("\n| pair | app | longest wait, ms | answers over 100 ms | questions | window thread CPU per reply, "
                    "ms (over a short reply's) | a short reply's, ms | replies | signed in / peak, MB |\n"
                    "|---|---|---|---|---|---|---|---|---|\n");
        std::vector<double> cpuRatios;
        double longest = 0;
        for (int pair = 1; pair <= pairs; ++pair) {
            std::optional<HomeReplies> figures[2];
            for (int which = 0; which < (other.isEmpty() ? 1 : 2); ++which) {
                QString failure;
                const QString program = which == 0 ? QString() : other;
                figures[which] = measureHomeReplies(run, program, seconds, failure);
                if (!figures[which]) {
                    state.SkipWithError(failure.toStdString().c_str());
                    return;
                }
                const HomeReplies &f = *figures[which];
                longest = which == 0 ? std::max(longest, f.longestWaitMs) : longest;
                std::printf("| %d | %s | %.0f | %d | %d | %.1f | %.1f | %d | %.0f / %.0f |\n", pair,
                            which == 0 ? "this build" : "compared", f.longestWaitMs, f.slowAnswers, f.questions,
                            f.windowCpuPerReply * 1000, f.windowCpuBase * 1000, f.replies, f.signedInMb, f.peakMb);
                std::fflush(stdout);
            }
            if (figures[1])
                cpuRatios.push_back(figures[0]->windowCpuPerReply / figures[1]->windowCpuPerReply);
        }
        std::sort(cpuRatios.begin(), cpuRatios.end());
        if (!cpuRatios.empty())
            state.counters["cpu_per_reply_ratio_median"] = cpuRatios[cpuRatios.size() / 2];
        state.counters["longest_wait_ms"] = longest;
        state.SetIterationTime(double(pairs) * 2 * seconds);
    }
}
BENCHMARK(BM_LongRepliesOnHome)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
