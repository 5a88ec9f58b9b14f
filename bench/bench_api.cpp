/*
 * Benchmarks the API service: how it processes a 1 MB JSON history reply and a 1 MB HTML error
 * page, how it builds a request's URL and headers, and how long a recharge POST takes over
 * loopback with each delivery mode. The last benchmark measures the window thread while a 24 MB
 * history reply is streamed into records. Each benchmark sets the global AppConfig before it
 * builds its own ApiService. main creates the QCoreApplication before any benchmark runs.
 */
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QCoro/QCoroTask>

#include <ctime>

#include "bench_main.h"
#include "config/app_config.h"
#include "models/recharge_model.h"
#include "services/api_service_internals.h"
#include "services/record_sink.h"
#include "loopback/test_server.h"
#include "sample_recharges.h"

namespace {
// A recharge history reply of about 1 MB, shaped like the server's.
QByteArray historyReply()
{
    Json rows = Json::array();
    std::string dump;
    // Dumping the whole array after every row would cost more and more as it grows, so the size is
    // checked only after rows 0, 100, 200 and so on. The loop ends at the first such row whose
    // dump reaches 1 MiB.
    for (int i = 0; dump.size() < 1024 * 1024; ++i) {
        Json row = Json::object();
        row["id"] = 100000 + i;
        row["job_id"] = 900000 + i;
        // i % 90000 keeps the suffix between 10000 and 99999, so every number has the same length.
        row["number"] = "07712" + std::to_string(10000 + i % 90000);
        row["amount"] = 100.0 + (i % 50) * 10.5;
        // Rows 0, 3, 6 and so on take the second provider; the rest take the first.
        row["provider_code"] = i % 3 ? "DLG" : "MBL";
        row["provider_name"] = i % 3 ? "Dialog" : "Mobitel";
        // Rows 0, 7, 14 and so on fail, so both statuses appear in the reply.
        row["status"] = i % 7 ? "success" : "failed";
        row["message"] = "Recharge of Rs. 250.00 completed – reference TX" + std::to_string(i);
        row["balance_before"] = "25450.75";
        row["balance_after"] = "25200.75";
        row["commission"] = 2.5;
        row["created_at"] = "2024-05-17T10:15:30+05:30";
        rows.push_back(row);
        if (i % 100 == 0)
            dump = rows.dump();
    }
    Json reply = {{"success", true}, {"message", "OK"}, {"data", rows}};
    return QByteArray::fromStdString(reply.dump());
}

void BM_ProcessHistoryReply(benchmark::State &state)
{
    ApiService api;
    const QByteArray body = historyReply();
    for (auto _ : state) {
        // The same body is processed on every iteration, so the time is parsing alone, with no
        // network.
        auto reply = ApiServiceInternals::processResponse(api, 200, "application/json; charset=utf-8", body);
        benchmark::DoNotOptimize(reply);
    }
    // The bytes give the report a throughput figure alongside the time.
    state.SetBytesProcessed(state.iterations() * body.size());
    state.counters["body_bytes"] = double(body.size());
}
BENCHMARK(BM_ProcessHistoryReply)->Unit(benchmark::kMillisecond);

void BM_ProcessErrorPage(benchmark::State &state)
{
    ApiService api;
    // The markup and the 500 status make this a body that is not JSON, the size of the history
    // reply.
    const QByteArray body = "<html><body>" + QByteArray(1024 * 1024, 'x') + "</body></html>";
    for (auto _ : state) {
        auto reply = ApiServiceInternals::processResponse(api, 500, "text/html", body);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ProcessErrorPage)->Unit(benchmark::kMillisecond);

void BM_BuildRequest(benchmark::State &state)
{
    // The global config is set before the service is built, so both steps below run with these
    // values.
    AppConfig::set({"https://bo.example.lk", "482913570",
                    "zMvDSqMGJMT8gL7IU0iIdhJIKz484WFR+j+LGoA7YtSZUdNm2aWj/44oGk8zPCQ=",
                    "tvxk_a64be0ea0c13ab8f6facc6f1047eb7d422a09b0d"});
    ApiService api;
    const std::optional<QString> token = QStringLiteral("9f2c41d0b7e64a3c8d5e1f2a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4c5d6e");
    const QString url = "https://bo.example.lk/api/index.php?endpoint=ai_handler&action=job_status&job_id=4242";
    for (auto _ : state) {
        // The URL and the headers are both built inside the loop, so each iteration pays the full
        // cost of preparing one request.
        auto target = ApiServiceInternals::buildUrlWithFallbacks(api, url, token);
        auto headers = ApiServiceInternals::getHeaders(api, token);
        benchmark::DoNotOptimize(target);
        benchmark::DoNotOptimize(headers);
    }
}
BENCHMARK(BM_BuildRequest)->Unit(benchmark::kMicrosecond);

// One recharge POST over loopback and its reply: through Qt's transport on its kept-alive
// connection (how every POST went before), against a connection of its own sent at most
// once (how a change goes now). Interleaved, so both see the same load.
void BM_PostRoundTrip(benchmark::State &state)
{
    TestServer server;
    if (!server.listen()) {
        state.SkipWithError("no loopback server");
        return;
    }
    server.setHandler([](const ServerRequest &) {
        return ServerReply::json({{"success", true}, {"message", "Recharge request accepted"},
                                  {"data", {{"jobId", 4242}, {"status", "processing"}}}});
    });
    AppConfig::set({server.baseUrl(), "482913570", "zMvDSqMGJMT8gL7IU0iIdhJIKz484WFR+j+LGoA7YtSZUdNm2aWj/44oGk8zPCQ=",
                    "tvxk_a64be0ea0c13ab8f6facc6f1047eb7d422a09b0d"});
    ApiService api;
    const QString url = server.baseUrl() + "/api/index.php?endpoint=recharge";
    const Json body = {{"number", "0771234567"}, {"amount", 500.0}, {"provider_code", "DIA"}, {"source", "windows"}};
    // The result is in milliseconds, or -1 when the reply failed. For example, 1,500,000 ns gives
    // 1.5.
    auto roundTrip = [&](Http::Delivery delivery) {
        QElapsedTimer timer;
        timer.start();
        const ApiReply reply = QCoro::waitFor(api.postReply(url, body, false, delivery));
        // Clearing the server's requests after each round trip keeps them from building up with
        // the iteration count.
        server.clearRequests();
        return reply.success() ? double(timer.nsecsElapsed()) / 1e6 : -1.0;
    };
    // This call happens before timing, so the first timed MayRepeat sample does not pay for the
    // connect.
    roundTrip(Http::Delivery::MayRepeat); // the kept-alive connection, opened once
    interleavedRatio(
        state, "qt_ms", [&] { return roundTrip(Http::Delivery::MayRepeat); }, "once_ms",
        [&] { return roundTrip(Http::Delivery::AtMostOnce); }, "a round trip failed");
}
BENCHMARK(BM_PostRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
// This reads the CPU time of the calling thread only, so the server thread's work is left out. For
// example, 2 s and 250,000,000 ns give 2250 ms.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A 24 MB history reply read as the holder reads it (its list streamed into records on the
// worker, against the list held, as the home page's refresh reads it every 4 s), from a
// loopback server on a thread of its own: the window thread's CPU time per reply, and the
// longest a 10 ms timer of the window thread waited past its time.
void BM_LongReplyWindowThread(benchmark::State &state)
{
    const QByteArray body = QByteArray::fromStdString(sampleRechargeReply(50000));
    QThread serverThread;
    serverThread.start();
    auto *server = new TestServer;
    // The server lives on its own thread, so its work is never counted in this thread's CPU time.
    server->moveToThread(&serverThread);
    bool listening = false;
    // The blocking queued call runs listen() on the server's thread and returns only after
    // `listening` is set.
    QMetaObject::invokeMethod(
        server,
        [&] {
            listening = server->listen();
            server->setHandler([body](const ServerRequest &) {
                return ServerReply::text(body, "application/json; charset=utf-8");
            });
        },
        Qt::BlockingQueuedConnection);
    // The guard is made before the early return, so a skip also deletes the server on its own
    // thread and then stops that thread.
    const auto stop = qScopeGuard([&] {
        QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
        serverThread.quit();
        serverThread.wait();
    });
    if (!listening) {
        state.SkipWithError("no loopback server");
        return;
    }
    AppConfig::set({server->baseUrl(), "482913570", "bench-key", "tvxk_bench"});
    ApiService api;
    const QString url = server->baseUrl() + "/api/index.php?endpoint=history";
    const auto read = [](Json &&item) { return RechargeModel::fromJson(item); };
    QList<RechargeModel> held;
    double longestWait = 0;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(10);
    // The timer fires only while this thread's event loop runs, which is during waitFor. Lateness
    // is the time since the last tick minus 10 ms, so a tick 35 ms after the previous one counts
    // as 25 ms late.
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestWait = std::max(longestWait, double(sinceTick.nsecsElapsed()) / 1e6 - 10);
        sinceTick.start();
    });
    const auto fetch = [&]() -> double {
        // A new sink is made for every fetch, starting from the list held at that moment.
        auto sink = std::make_shared<RecordSink<RechargeModel>>(held, read);
        ReplyReader::ListRead list{{"data"}, sink};
        const double cpu0 = threadCpuMs();
        const ApiReply reply = QCoro::waitFor(
            api.postReply(url, Json{{"type", "recharge"}}, false, Http::Delivery::MayRepeat, std::move(list)));
        const double cpu = threadCpuMs() - cpu0;
        const auto taken = sink->take();
        // Any count other than 50,000 counts as a failed read.
        if (!reply.success() || !taken.records || taken.records->size() != 50000)
            return -1;
        // The held list is replaced, so the next fetch reads against the same 50,000 records.
        held = *taken.records;
        return cpu;
    };
    if (fetch() < 0) { // the list held from here on
        state.SkipWithError("the long reply did not read");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        // Restarting the clock makes the first tick measure from the start of the fetch, not from
        // the previous iteration.
        sinceTick.start();
        ticks.start();
        QElapsedTimer wall;
        wall.start();
        const double cpu = fetch();
        ticks.stop();
        if (cpu < 0) {
            state.SkipWithError("the long reply did not read");
            return;
        }
        total += cpu;
        // Manual time is the fetch's wall time; the CPU time goes into a separate counter.
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
    }
    // This is the mean CPU time per reply over the 8 fixed iterations.
    state.counters["window_cpu_ms"] = total / double(state.iterations());
    state.counters["longest_wait_ms"] = longestWait;
    state.counters["body_mb"] = double(body.size()) / 1e6;
}
BENCHMARK(BM_LongReplyWindowThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
} // namespace

int main(int argc, char **argv)
{
    // The application object has to exist before any Qt event loop or network call runs inside a
    // benchmark.
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
