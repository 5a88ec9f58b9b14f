#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QCoro/QCoroTask>

#include "bench_main.h"
#include "config/app_config.h"
#include "services/api_service_internals.h"
#include "loopback/test_server.h"

namespace {
// A recharge history reply of about 1 MB, shaped like the server's.
QByteArray historyReply()
{
    Json rows = Json::array();
    std::string dump;
    for (int i = 0; dump.size() < 1024 * 1024; ++i) {
        Json row = Json::object();
        row["id"] = 100000 + i;
        row["job_id"] = 900000 + i;
        row["number"] = "07712" + std::to_string(10000 + i % 90000);
        row["amount"] = 100.0 + (i % 50) * 10.5;
        row["provider_code"] = i % 3 ? "DLG" : "MBL";
        row["provider_name"] = i % 3 ? "Dialog" : "Mobitel";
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
        auto reply = ApiServiceInternals::processResponse(api, 200, "application/json; charset=utf-8", body);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
    state.counters["body_bytes"] = double(body.size());
}
BENCHMARK(BM_ProcessHistoryReply)->Unit(benchmark::kMillisecond);

void BM_ProcessErrorPage(benchmark::State &state)
{
    ApiService api;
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
    AppConfig::set({"https://bo.example.lk", "482913570",
                    "zMvDSqMGJMT8gL7IU0iIdhJIKz484WFR+j+LGoA7YtSZUdNm2aWj/44oGk8zPCQ=",
                    "tvxk_a64be0ea0c13ab8f6facc6f1047eb7d422a09b0d"});
    ApiService api;
    const std::optional<QString> token = QStringLiteral("9f2c41d0b7e64a3c8d5e1f2a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4c5d6e");
    const QString url = "https://bo.example.lk/api/index.php?endpoint=ai_handler&action=job_status&job_id=4242";
    for (auto _ : state) {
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
    auto roundTrip = [&](Http::Delivery delivery) {
        QElapsedTimer timer;
        timer.start();
        const ApiReply reply = QCoro::waitFor(api.postReply(url, body, false, delivery));
        server.clearRequests();
        return reply.success() ? double(timer.nsecsElapsed()) / 1e6 : -1.0;
    };
    roundTrip(Http::Delivery::MayRepeat); // the kept-alive connection, opened once
    interleavedRatio(
        state, "qt_ms", [&] { return roundTrip(Http::Delivery::MayRepeat); }, "once_ms",
        [&] { return roundTrip(Http::Delivery::AtMostOnce); }, "a round trip failed");
}
BENCHMARK(BM_PostRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
