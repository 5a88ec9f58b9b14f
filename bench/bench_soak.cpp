// The soak run: a signed-in main shell left running against the local back office with every
// timer at its real period (30 s shell refresh, 15 s heartbeat, the pages' own), the agent
// moving between pages now and then. Resident memory is sampled from the start to the end, to
// show whether polling leaks. TOVIX_SOAK_SECONDS sets the length (default 180). Run it inside a
// session with a keyring: scripts/soak.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include "e2e_harness.h"

using namespace E2e;

namespace {
double residentMb(qint64 pid)
{
    for (const QByteArray &line : readFile(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void BM_ShellSoak(benchmark::State &state)
{
    bool ok = false;
    int seconds = qEnvironmentVariableIntValue("TOVIX_SOAK_SECONDS", &ok);
    if (!ok || seconds <= 0)
        seconds = 180;
    for (auto _ : state) {
        QTemporaryDir dir;
        const Credentials credentials = Credentials::random();
        XDisplay display(dir.path());
        Office office(dir.path() + "/office", credentials);
        if (!display.start() || !office.start()) {
            state.SkipWithError("Xvfb or the back office did not start");
            return;
        }
        App app(dir.path() + "/app", office, credentials, display.name());
        if (!app.start() || !waitUntil([&] { return app.route() == "/login"; }) || !app.tap("switchModeLink")
            || !app.type("usernameField", credentials.username) || !app.type("passwordField", credentials.password)
            || !app.tap("loginButton") || !waitUntil([&] { return app.route() == "/home"; })
            || !waitUntil([&] { return !office.requestsTo("history").isEmpty(); })) {
            state.SkipWithError("the sign-in did not reach the shell");
            return;
        }
        QTest::qWait(3000); // the first refresh and its pictures
        const double start = residentMb(app.pid());
        double peak = start;
        const qsizetype requestsBefore = office.requestLog().count('\n');
        std::printf("soak: %d s, resident memory at start %.1f MB\n", seconds, start);
        QElapsedTimer clock;
        clock.start();
        int step = 0;
        while (clock.elapsed() < qint64(seconds) * 1000) {
            QTest::qWait(10000);
            // Now and then the agent looks at another page and comes back home.
            if (++step % 3 == 0) {
                app.tap("bottomBarItem" + QString::number(step % 5), 2000);
                QTest::qWait(1000);
                app.tap("bottomBarItem0", 2000);
            }
            const double now = residentMb(app.pid());
            peak = qMax(peak, now);
            std::printf("soak: %4lld s  %.1f MB\n", clock.elapsed() / 1000, now);
            std::fflush(stdout);
        }
        const double end = residentMb(app.pid());
        const qsizetype requests = office.requestLog().count('\n') - requestsBefore;
        app.stop();
        state.counters["rss_start_MB"] = start;
        state.counters["rss_end_MB"] = end;
        state.counters["rss_peak_MB"] = peak;
        state.counters["growth_MB_per_h"] = (end - start) * 3600.0 / seconds;
        state.counters["requests"] = double(requests);
        state.SetIterationTime(double(clock.elapsed()) / 1000.0);
    }
}
BENCHMARK(BM_ShellSoak)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
