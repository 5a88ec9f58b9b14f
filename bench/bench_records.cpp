// Reading a recharge history and a statement as the server sends them, and the recharge
// history's trip through the cache (written form to text, text back to records).
#include "models/parse_rules.h"
#include "models/recharge_model.h"
#include "models/transaction_model.h"
#include "services/list_reader.h"
#include "services/record_sink.h"
#include "sample_recharges.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sstream>
#include <string>

namespace {

std::string statementReply(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(Json{
            {"amount", i % 2 ? "-500.00" : "2500.00"},
            {"balance_before", 10000.0 + i},
            {"balance_after", "9500.00"},
            {"type", i % 2 ? "debit" : "credit"},
            {"reference", "TX" + std::to_string(i)},
            {"description", "Recharge 0771234567"},
            {"created_at", "2025-01-15 14:05:00"},
        });
    }
    return Json{{"success", true}, {"data", list}}.dump();
}

template <typename Record>
void parseReply(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        const Json reply = Json::parse(text, nullptr, false);
        auto records = Records::parseList<Record>(reply["data"]);
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ParseRechargeHistory5000(benchmark::State& state)
{
    parseReply<RechargeModel>(state, sampleRechargeReply(5000));
}

// The JSON decoding alone, to tell it apart from reading the records.
void BM_DecodeRechargeHistory5000(benchmark::State& state)
{
    const std::string text = sampleRechargeReply(5000);
    for (auto _ : state) {
        Json reply = Json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(reply);
    }
}

void BM_ParseStatement2000(benchmark::State& state)
{
    parseReply<TransactionModel>(state, statementReply(2000));
}

void BM_CacheWriteRechargeHistory5000(benchmark::State& state)
{
    const Json reply = Json::parse(sampleRechargeReply(5000), nullptr, false);
    const auto records = *Records::parseList<RechargeModel>(reply["data"]);
    for (auto _ : state) {
        const Json written = Records::toJsonList(records);
        std::string text = Records::hasJsonForm(written) ? written.dump() : std::string();
        benchmark::DoNotOptimize(text);
    }
}

void BM_CacheReadRechargeHistory5000(benchmark::State& state)
{
    const Json reply = Json::parse(sampleRechargeReply(5000), nullptr, false);
    const std::string text = Records::toJsonList(*Records::parseList<RechargeModel>(reply["data"])).dump();
    for (auto _ : state) {
        auto records = Records::parseList<RechargeModel>(Json::parse(text, nullptr, false));
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The cache text read back as the app reads it: streamed straight into records, never one
// JSON value of the whole list.
void BM_CacheReadStreamedRechargeHistory5000(benchmark::State& state)
{
    const Json reply = Json::parse(sampleRechargeReply(5000), nullptr, false);
    const std::string text = Records::toJsonList(*Records::parseList<RechargeModel>(reply["data"])).dump();
    for (auto _ : state) {
        std::istringstream in(text);
        const auto sink = recordSinkOf<RechargeModel>({});
        const bool listed = ReplyReader::streamList(in, *sink);
        auto records = sink->take().records;
        benchmark::DoNotOptimize(listed);
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The same text read from memory as one contiguous range.
void BM_CacheReadStreamedFromMemoryRechargeHistory5000(benchmark::State& state)
{
    const Json reply = Json::parse(sampleRechargeReply(5000), nullptr, false);
    const std::string text = Records::toJsonList(*Records::parseList<RechargeModel>(reply["data"])).dump();
    for (auto _ : state) {
        const auto sink = recordSinkOf<RechargeModel>({});
        const bool listed = ReplyReader::streamList(text.data(), text.data() + text.size(), *sink);
        auto records = sink->take().records;
        benchmark::DoNotOptimize(listed);
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The same, each element built as a JSON value and read by fromJson (as before records were
// read from an element's members).
void BM_CacheReadStreamedAsValuesRechargeHistory5000(benchmark::State& state)
{
    const Json reply = Json::parse(sampleRechargeReply(5000), nullptr, false);
    const std::string text = Records::toJsonList(*Records::parseList<RechargeModel>(reply["data"])).dump();
    for (auto _ : state) {
        std::istringstream in(text);
        RecordSink<RechargeModel> sink({}, [](Json&& item) { return RechargeModel::fromJson(item); });
        const bool listed = ReplyReader::streamList(in, sink);
        auto records = sink.take().records;
        benchmark::DoNotOptimize(listed);
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// What a kept recharge costs: the allocator's bytes in use (its own chunks, headers included,
// and its mapped blocks) held by 20,000 records read from the reply above, once its JSON is
// gone, per record; and the part of it that is the record itself in the list.
void BM_RechargeRecordBytes(benchmark::State& state)
{
    constexpr int count = 20000;
    const std::string text = sampleRechargeReply(count);
    const auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return double(m.uordblks + m.hblkhd);
    };
    const auto read = [&] {
        const Json reply = Json::parse(text, nullptr, false);
        return *Records::parseList<RechargeModel>(reply["data"]);
    };
    read(); // the shared texts' table is filled once per process
    double perRecord = 0;
    for (auto _ : state) {
        const double before = inUse();
        const QList<RechargeModel> records = read();
        perRecord = (inUse() - before) / count;
        benchmark::DoNotOptimize(records);
    }
    state.counters["sizeof"] = double(sizeof(RechargeModel));
    state.counters["bytes_per_record"] = perRecord;
    state.counters["heap_per_record"] = perRecord - double(sizeof(RechargeModel));
}

} // namespace

BENCHMARK(BM_ParseRechargeHistory5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRechargeHistory5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseStatement2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheWriteRechargeHistory5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheReadRechargeHistory5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheReadStreamedRechargeHistory5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheReadStreamedFromMemoryRechargeHistory5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheReadStreamedAsValuesRechargeHistory5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RechargeRecordBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
