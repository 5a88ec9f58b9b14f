#pragma once
#include <benchmark/benchmark.h>

// Google Benchmark's own main, run once the Qt application it needs exists.
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include <functional>
#include <string>

// Times `base` and `measured` one after the other in each iteration, so that a change of the
// machine's load touches both; each gives milliseconds, or a negative value when it failed.
// Their means and the ratio measured / base become counters; the iteration time is
// `measured`'s. False (and the benchmark skipped with `failure`) when a run failed.
inline bool interleavedRatio(benchmark::State &state, const std::string &baseName, const std::function<double()> &base,
                             const std::string &measuredName, const std::function<double()> &measured,
                             const char *failure)
{
    double baseTotal = 0;
    double measuredTotal = 0;
    for (auto _ : state) {
        const double b = base();
        const double m = measured();
        if (b < 0 || m < 0) {
            state.SkipWithError(failure);
            return false;
        }
        baseTotal += b;
        measuredTotal += m;
        state.SetIterationTime(m / 1000);
    }
    const double runs = double(state.iterations());
    state.counters[baseName] = baseTotal / runs;
    state.counters[measuredName] = measuredTotal / runs;
    state.counters["ratio"] = measuredTotal / baseTotal;
    return true;
}
