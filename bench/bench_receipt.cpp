// Receipt printing costs for both roll widths: laying the page out and saving the PDF,
// rasterising it with QtPdf at the printer's resolution, and encoding the raster stream.
#include "services/printing/escpos_raster.h"
#include "services/printing/receipt_document.h"
#include "services/printing/ui/pdf_rasterizer.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// A fixed recharge record, so every iteration lays out the same receipt.
RechargeModel sample()
{
    return RechargeModel{.id = 42,
                         .phoneNo = QStringLiteral("0771234567"),
                         .amount = 1500,
                         .referenceNumber = QStringLiteral("RX99"),
                         .operatorTransactionDetail = QStringLiteral("OP-7781"),
                         .provider = QStringLiteral("DIALOG"),
                         .status = QStringLiteral("success"),
                         .createdTime = QStringLiteral("2025-01-10T14:30:00.000Z")};
}

const char *paper(const benchmark::State &state)
{
    // The benchmark argument picks the paper: 80 gives "80mm", and any other value, including 58,
    // gives "58mm".
    return state.range(0) == 80 ? "80mm" : "58mm";
}

int widthBytes(const benchmark::State &state)
{
    // The raster row width in bytes: 72 for the 80 argument, 48 otherwise.
    return state.range(0) == 80 ? 72 : 48;
}

double dpi(const benchmark::State &state)
{
    // The byte width and the reference width both come from the same argument, so the resolution
    // matches the paper being laid out.
    return EscPosRaster::resolution(widthBytes(state), ReceiptPageMetrics::forPaper(paper(state)).referenceWidth);
}

void BM_Layout(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray pdf = ReceiptDocument::build(sample(), "Kandy Mobile", paper(state), "tovix.lk").toPdf();
        benchmark::DoNotOptimize(pdf.data());
    }
}

void BM_Rasterise(benchmark::State &state)
{
    // The PDF is built once before the loop, so only rasterising is timed.
    const QByteArray pdf = ReceiptDocument::build(sample(), "Kandy Mobile", paper(state), "tovix.lk").toPdf();
    for (auto _ : state) {
        // A new error string each iteration; its text is never checked, so a failed rasterise
        // still counts as a run.
        QString error;
        const QList<QImage> pages = PdfRasterizer::rasterize(pdf, dpi(state), &error);
        benchmark::DoNotOptimize(pages.size());
    }
}

void BM_Encode(benchmark::State &state)
{
    // Layout and rasterising happen once here, so the loop times only the encoding.
    const QByteArray pdf = ReceiptDocument::build(sample(), "Kandy Mobile", paper(state), "tovix.lk").toPdf();
    QString error;
    const QList<QImage> pages = PdfRasterizer::rasterize(pdf, dpi(state), &error);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray stream = EscPosRaster::encode(pages, widthBytes(state));
        bytes = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    // The stream size is reported from the last iteration.
    state.counters["stream_bytes"] = double(bytes);
}

void BM_Whole(benchmark::State &state)
{
    for (auto _ : state) {
        // The whole chain runs each iteration: layout, PDF, rasterising and encoding.
        const QByteArray pdf = ReceiptDocument::build(sample(), "Kandy Mobile", paper(state), "tovix.lk").toPdf();
        QString error;
        const QByteArray stream = EscPosRaster::encode(PdfRasterizer::rasterize(pdf, dpi(state), &error), widthBytes(state));
        benchmark::DoNotOptimize(stream.data());
    }
}

} // namespace

// Each benchmark runs twice, with range(0) set to 58 and then 80.
BENCHMARK(BM_Layout)->Arg(58)->Arg(80)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rasterise)->Arg(58)->Arg(80)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode)->Arg(58)->Arg(80)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Whole)->Arg(58)->Arg(80)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The offscreen platform is set before the application exists, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
