/*
 * Checks the receipt printing path. ReceiptDocument builds the receipt page and its PDF,
 * PdfRasterizer renders that PDF, and EscPosRaster packs the pictures into a raster stream.
 * ReceiptPrintService picks a road from the stored printer preferences and sends the stream over a
 * TCP socket or a Bluetooth link, falling back to the system spooler. The streams are read back
 * with decodeEscPos as a printer would read them. init gives each test a fresh in-memory
 * StorageSandbox and fresh spooler and Bluetooth fakes, and cleanup restores the service's static
 * hooks, timeout and socket factory so one test's settings never reach the next.
 */
#include "config/app_config.h"
#include "services/printing/escpos_raster.h"
#include "services/printing/receipt_document.h"
#include "services/printing/ui/pdf_rasterizer.h"
#include "services/printing/ui/receipt_print_service.h"
#include "loopback/escpos_decoder.h"
#include "support/fake_printing.h"
#include "support/storage_sandbox.h"
#include "support/waits.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The stamp is 14:30 UTC, which the receipt shows as 2025-01-10 02:30 PM; the pageTexts rows
// remove or empty referenceNumber and operatorTransactionDetail.
RechargeModel sampleRecharge()
{
    return RechargeModel{.id = 42,
                         .phoneNo = QStringLiteral("0771234567"),
                         .amount = 1500,
                         .referenceNumber = QStringLiteral("RX99"),
                         .operatorTransactionDetail = QStringLiteral("OP-7781"),
                         .provider = QStringLiteral("DIALOG"),
                         .operatorName = QStringLiteral("Dialog"),
                         .status = QStringLiteral("success"),
                         .createdTime = QStringLiteral("2025-01-10T14:30:00.000Z")};
}

// A page of the given size, white, with the listed pixels set to the colour.
QImage page(int width, int height, const QList<QPoint> &pixels, QColor colour = Qt::black)
{
    // ARGB32 keeps the colour's alpha, which the encoder's alpha rows depend on.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (const QPoint &p : pixels)
        image.setPixelColor(p, colour);
    return image;
}

// Loads PDF bytes through a buffer and returns all the text of its only page, optionally with that
// page's size in points.
QString pdfText(const QByteArray &pdf, QSizeF *pageSize = nullptr)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Anything but a ready one-page document gives a marker text, so every contains check then
    // fails instead of reading the wrong page.
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() != 1)
        return QStringLiteral("<unreadable>");
    if (pageSize)
        *pageSize = document.pagePointSize(0);
    return document.getAllText(0).text();
}

// Pictures for the docs, only when TOVIX_SCREENSHOT_DIR names a folder.
void savePicture(const QImage &image, const QString &name)
{
    // Nothing is written when the variable is unset.
    if (qEnvironmentVariableIsSet("TOVIX_SCREENSHOT_DIR"))
        image.save(QDir(qEnvironmentVariable("TOVIX_SCREENSHOT_DIR")).filePath(name + ".png"));
}

void saveBytes(const QByteArray &bytes, const QString &name)
{
    if (!qEnvironmentVariableIsSet("TOVIX_SCREENSHOT_DIR"))
        return;
    QFile file(QDir(qEnvironmentVariable("TOVIX_SCREENSHOT_DIR")).filePath(name));
    // A file that cannot be opened is skipped without error.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The fixed tail that each expected stream ends with after its last raster block; networkPrint
// checks the sent job for it too.
const QByteArray closing("\x1B\x64\x04\x1D\x56\x41\x00", 7);

} // namespace

class TestReceiptPrint : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The sandbox is new for each test, so preferences set by one test never reach the next.
        m_box = std::make_unique<StorageSandbox>(StorageSandbox::Secure::Memory);
        // The service keeps pointers to the member fakes, which are then reset by assignment in
        // place, so those pointers stay valid and each test starts with empty records.
        ReceiptPrintService::setSpooler(&m_spooler);
        ReceiptPrintService::setBluetoothLink(&m_bluetooth);
        m_spooler = RecordingSpooler();
        m_bluetooth = FakeBluetoothLink();
    }
    void cleanup()
    {
        // Detaches the fakes and restores the 4 s timeout and the default socket factory, since
        // fallback changes them for one row.
        ReceiptPrintService::setSpooler(nullptr);
        ReceiptPrintService::setBluetoothLink(nullptr);
        ReceiptPrintService::setConnectTimeout(4s);
        ReceiptPrintService::setSocketFactory({});
        m_box.reset();
    }

    void encoder_data()
    {
        QTest::addColumn<QList<QImage>>("pages");
        QTest::addColumn<int>("widthBytes");
        QTest::addColumn<QByteArray>("expected");
        // Each expected stream starts with these two bytes and ends with closing.
        const QByteArray init("\x1B\x40", 2);
        // A block header is the four fixed bytes, then the width in bytes and the row count, each
        // written as its low byte followed by its high byte.
        auto header = [](int w, int rows) {
            return QByteArray("\x1D\x76\x30\x00", 4) + char(w & 0xFF) + char(w >> 8) + char(rows & 0xFF) + char(rows >> 8);
        };
        // A page without ink, or no page at all, gives no block, only the start bytes and the
        // tail.
        QTest::newRow("blank page") << QList<QImage>{page(16, 4, {})} << 2 << init + closing;
        QTest::newRow("no pages") << QList<QImage>{} << 2 << init + closing;
        // With black ink only the alpha decides: 50 is paper and 51 is ink.
        QTest::newRow("alpha 50 never prints")
            << QList<QImage>{page(8, 1, {{0, 0}}, QColor(0, 0, 0, 50))} << 1 << init + closing;
        QTest::newRow("alpha 51 prints")
            << QList<QImage>{page(8, 1, {{0, 0}}, QColor(0, 0, 0, 51))} << 1
            << init + header(1, 1) + "\x80" + closing;
        // Opaque grey 128 is paper, while 128,128,127 weighs 0.299·128 + 0.587·128 + 0.114·127 =
        // 127.886 and is ink, so the cut lies at luminance 128, with 128 itself counting as paper.
        QTest::newRow("grey 128 is paper")
            << QList<QImage>{page(8, 1, {{0, 0}}, QColor(128, 128, 128))} << 1 << init + closing;
        // Pixel x sets bit 7 − (x mod 8) of byte x / 8, so x = 3 gives 0x10 and x = 0 gives 0x80.
        QTest::newRow("luminance 127.886 is ink")
            << QList<QImage>{page(8, 1, {{3, 0}}, QColor(128, 128, 127))} << 1
            << init + header(1, 1) + "\x10" + closing;
        // A 10-pixel row in 3 bytes: pixel 0 gives 0x80, pixel 9 gives 0x40 in the second byte,
        // and the third byte stays 0.
        QTest::newRow("narrow bitmap leaves trailing bits 0")
            << QList<QImage>{page(10, 1, {{0, 0}, {9, 0}})} << 3
            << init + header(3, 1) + QByteArray("\x80\x40\x00", 3) + closing;
        // Only the first widthBytes bytes of each row are kept: pixel 7 gives 0x01, and pixels 8
        // and 19 fall past the single byte and vanish.
        QTest::newRow("wide bitmap loses its right part")
            << QList<QImage>{page(20, 1, {{7, 0}, {8, 0}, {19, 0}})} << 1
            << init + header(1, 1) + "\x01" + closing;
        // Ink on rows 1 and 3 of 6 keeps rows 0 to 3: 00, then 80 for pixel 0, then 00, then 01
        // for pixel 7.
        QTest::newRow("trailing blank rows trimmed, leading kept")
            << QList<QImage>{page(8, 6, {{0, 1}, {7, 3}})} << 1
            << init + header(1, 4) + QByteArray("\x00\x80\x00\x01", 4) + closing;
        // The blank page adds no block, so only the block of the page with ink remains.
        QTest::newRow("blank second page adds nothing")
            << QList<QImage>{page(8, 1, {{1, 0}}), page(8, 3, {})} << 1
            << init + header(1, 1) + "\x40" + closing;
        // 576 pixels make 72 bytes per row, and the only ink is pixel 0 of row 699, so all 700
        // rows stay. Since 72 = 0x48 and 700 = 0x02BC, the header ends 48 00 BC 02.
        QByteArray wideRows(72 * 700, '\0');
        wideRows[72 * 699] = char(0x80);
        QTest::newRow("W 72, 700 rows: 48 00 BC 02")
            << QList<QImage>{page(576, 700, {{0, 699}})} << 72
            << init + QByteArray("\x1D\x76\x30\x00\x48\x00\xBC\x02", 8) + wideRows + closing;
    }
    void encoder()
    {
        QFETCH(QList<QImage>, pages);
        QFETCH(int, widthBytes);
        QFETCH(QByteArray, expected);
        const QByteArray stream = EscPosRaster::encode(pages, widthBytes);
        // Comparing the first 400 hex characters first gives a readable difference when the
        // streams differ; the full compare follows.
        QCOMPARE(stream.toHex(' ').left(400), expected.toHex(' ').left(400));
        QCOMPARE(stream, expected);
    }

    void pageTexts_data()
    {
        QTest::addColumn<RechargeModel>("recharge");
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Each row gives a recharge and an agent, the texts that must appear among
        // document.texts() and the texts that must not.
        RechargeModel r = sampleRecharge();
        QTest::newRow("success, all rows")
            << r << QStringLiteral("Kandy Mobile")
            << QStringList{"Tovix", "Multi-Recharge Services", "RECHARGE SUCCESSFUL", "Date:", "2025-01-10 02:30 PM",
                           "Target No:", "0771234567", "Provider:", "DIALOG", "Ref No:", "#RX99", "Txn ID:", "OP-7781",
                           "Agent:", "Kandy Mobile", "TOTAL PAID:", "Rs. 1500.00", "Thank you for your business!",
                           "Powered by tovix.lk"}
            << QStringList{"RECHARGE FAILED"};
        // Only a success status gets the success heading, and the failed row, built with an empty
        // agent, shows no Agent label.
        RechargeModel failed = r;
        failed.status = QStringLiteral("failed");
        QTest::newRow("failed") << failed << QString() << QStringList{"RECHARGE FAILED"}
                                << QStringList{"RECHARGE SUCCESSFUL", "Agent:"};
        // The status match ignores letter case.
        RechargeModel upper = r;
        upper.status = QStringLiteral("Success");
        QTest::newRow("Success") << upper << QString() << QStringList{"RECHARGE SUCCESSFUL"} << QStringList{};
        // An absent reference prints as #N/A, an absent transaction detail drops its row, and a
        // zero amount still prints as Rs. 0.00.
        RechargeModel bare = r;
        bare.referenceNumber.reset();
        bare.operatorTransactionDetail.reset();
        bare.amount = 0;
        QTest::newRow("reference absent, no txn") << bare << QString() << QStringList{"#N/A", "Rs. 0.00"}
                                                  << QStringList{"Txn ID:"};
        // An empty reference prints a bare #, unlike an absent one, and an empty transaction
        // detail also drops the row. Amounts print with two decimals and no grouping.
        RechargeModel empty = r;
        empty.referenceNumber = QString();
        empty.operatorTransactionDetail = QString();
        empty.amount = 1234567.5;
        QTest::newRow("reference empty, txn empty") << empty << QString() << QStringList{"#", "Rs. 1234567.50"}
                                                    << QStringList{"Txn ID:", "#N/A"};
        // The amount always carries the Rs. prefix, whatever currency the record holds.
        RechargeModel inr = r;
        inr.currency = QStringLiteral("INR");
        QTest::newRow("currency plays no part") << inr << QString() << QStringList{"Rs. 1500.00"} << QStringList{"₹"};
    }
    void pageTexts()
    {
        QFETCH(RechargeModel, recharge);
        QFETCH(QString, agent);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const ReceiptDocument document = ReceiptDocument::build(recharge, agent, QStringLiteral("58mm"), QStringLiteral("tovix.lk"));
        const QStringList texts = document.texts();
        for (const QString &text : present)
            QVERIFY2(texts.contains(text), qPrintable(text + " missing from " + texts.join(" | ")));
        for (const QString &text : absent)
            QVERIFY2(!texts.contains(text), qPrintable(text + " present in " + texts.join(" | ")));
        // The rows come in the receipt's order.
        QVERIFY(texts.indexOf("Date:") < texts.indexOf("Target No:"));
        QVERIFY(texts.indexOf("Target No:") < texts.indexOf("Provider:"));
        QVERIFY(texts.indexOf("Ref No:") < texts.indexOf("TOTAL PAID:"));
    }

    // The heading as the PDF's own text and as the thermal printer's raster. The raster is
    // checked against the rasters of receipts whose heading the PDF text pins, so a status
    // that printed the wrong heading shows as a different picture.
    void heading_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("heading");
        const QString success = QStringLiteral("RECHARGE SUCCESSFUL"), processing = QStringLiteral("RECHARGE PROCESSING"),
                      failed = QStringLiteral("RECHARGE FAILED");
        // By these rows, success in any case gives the success heading. pending, processing,
        // active and started, in any case, give processing. Anything else, including an empty text
        // and processing followed by more words, gives failed.
        QTest::newRow("success") << "success" << success;
        QTest::newRow("SUCCESS") << "SUCCESS" << success;
        QTest::newRow("pending") << "pending" << processing;
        QTest::newRow("PENDING") << "PENDING" << processing;
        QTest::newRow("processing") << "processing" << processing;
        QTest::newRow("Processing") << "Processing" << processing;
        QTest::newRow("active") << "active" << processing;
        QTest::newRow("Started") << "Started" << processing;
        QTest::newRow("failed") << "failed" << failed;
        QTest::newRow("rejected") << "rejected" << failed;
        QTest::newRow("error") << "error" << failed;
        QTest::newRow("refunded") << "refunded" << failed;
        QTest::newRow("empty") << "" << failed;
        QTest::newRow("processing soon") << "processing soon" << failed;
    }
    void heading()
    {
        QFETCH(QString, status);
        QFETCH(QString, heading);
        const QStringList headings{"RECHARGE SUCCESSFUL", "RECHARGE PROCESSING", "RECHARGE FAILED"};
        const QStringList references{"success", "processing", "failed"};
        // Builds the whole receipt PDF for one status, with everything else taken from
        // sampleRecharge.
        const auto receipt = [](const QString &word) {
            RechargeModel r = sampleRecharge();
            r.status = word;
            return ReceiptDocument::build(r, "Kandy Mobile", "58mm", "tovix.lk").toPdf();
        };
        // Rasterizes at 48 bytes per row on 58 mm paper and decodes the stream back into a
        // picture; any error gives a null image, which the checks then catch.
        const auto raster = [](const QByteArray &pdf) {
            QString error;
            const QByteArray stream = ReceiptPrintService::buildRasterStream(pdf, "58mm", 48, &error);
            const EscPosDecoded decoded = decodeEscPos(stream);
            return error.isEmpty() && decoded.error.isEmpty() ? decoded.toImage() : QImage();
        };

        const QByteArray pdf = receipt(status);
        const QString text = pdfText(pdf);
        // Exactly the expected heading must appear in the PDF text, and neither of the other two.
        for (const QString &h : headings)
            QVERIFY2(text.contains(h) == (h == heading), qPrintable(h + " in: " + text));

        const QImage printed = raster(pdf);
        QVERIFY(!printed.isNull());
        QList<QImage> pictures;
        // References are built in heading order, so pictures.size() indexes the heading that each
        // reference must show.
        for (const QString &word : references) {
            const QByteArray referencePdf = receipt(word);
            QVERIFY(pdfText(referencePdf).contains(headings[pictures.size()]));
            pictures << raster(referencePdf);
        }
        // The three headings print differently, and this status prints its own.
        QVERIFY(pictures[0] != pictures[1] && pictures[1] != pictures[2] && pictures[0] != pictures[2]);
        // The printed picture must equal the reference of its own heading and differ from the
        // other two.
        for (qsizetype i = 0; i < headings.size(); ++i)
            QVERIFY2((printed == pictures[i]) == (headings[i] == heading), qPrintable(headings[i]));
        if (status == QLatin1String("processing"))
            savePicture(printed, "receipt-raster-processing");
    }

    void pdfReadsBack_data()
    {
        QTest::addColumn<QString>("paperSize");
        QTest::addColumn<double>("width");
        // Page widths in points at 72 points per inch: 161.5748 is 57 mm and 226.7717 is 80 mm. An
        // unknown size falls back to the narrow page.
        QTest::newRow("58mm") << "58mm" << 161.5748031496063;
        QTest::newRow("80mm") << "80mm" << 226.7716535433071;
        QTest::newRow("unknown is narrow") << "76mm" << 161.5748031496063;
    }
    void pdfReadsBack()
    {
        QFETCH(QString, paperSize);
        QFETCH(double, width);
        // The agent name has parentheses and a backslash, which PDF text strings must escape, so
        // reading it back checks the escaping.
        const ReceiptDocument document = ReceiptDocument::build(sampleRecharge(), "Kandy (Mobile) \\ Shop", paperSize, "tovix.lk");
        QSizeF size;
        const QString text = pdfText(document.toPdf(), &size);
        QVERIFY(qAbs(size.width() - width) < 0.001);
        // The page height follows the content, here within 150 to 600 points.
        QVERIFY(qAbs(size.height() - document.pageHeight()) < 0.001);
        QVERIFY(document.pageHeight() > 150 && document.pageHeight() < 600);
        if (QTest::currentDataTag() != QLatin1String("unknown is narrow")) {
            QString error;
            // Renders at 288 dpi only to save pictures; the result is not checked.
            const QList<QImage> pictures = PdfRasterizer::rasterize(document.toPdf(), 288, &error);
            if (!pictures.isEmpty())
                savePicture(pictures[0], "receipt-page-" + paperSize);
        }
        // The dashed line must read back as one run of alternating dashes and spaces.
        for (const char *line : {"Tovix", "RECHARGE SUCCESSFUL", "2025-01-10 02:30 PM", "0771234567", "#RX99",
                                 "Kandy (Mobile) \\ Shop", "Rs. 1500.00", "- - - - - - - - - - - - - - - - - - - - - - - - - -",
                                 "Thank you for your business!", "Powered by tovix.lk"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);
    }

    void resolution_data()
    {
        QTest::addColumn<QString>("paperSize");
        QTest::addColumn<int>("widthBytes");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("pixels");
        // The resolution fills the row. On 80 mm, 72 bytes make 576 dots across the 226.77-point
        // reference width, so 576 × 72 / 226.77 = 182.88 dpi, and 64 bytes give 162.56 dpi and 512
        // pixels.
        QTest::newRow("80mm, 72") << "80mm" << 72 << 182.88 << 576;
        QTest::newRow("80mm, 64") << "80mm" << 64 << 162.56 << 512;
        // On 58 mm the reference width is 164.41 points, wider than the 161.57-point page. So 48
        // bytes give 48 × 576 / 164.41 ≈ 168.2 dpi, and the page renders 377 pixels wide, 7 short
        // of the 384 dots the row holds.
        QTest::newRow("58mm, 48") << "58mm" << 48 << 48 * 576 / 164.40944881889766 << 377;
        QTest::newRow("58mm, 50") << "58mm" << 50 << 50 * 576 / 164.40944881889766 << 393;
    }
    void resolution()
    {
        QFETCH(QString, paperSize);
        QFETCH(int, widthBytes);
        QFETCH(double, dpi);
        QFETCH(int, pixels);
        const double got = EscPosRaster::resolution(widthBytes, ReceiptPageMetrics::forPaper(paperSize).referenceWidth);
        QVERIFY(qAbs(got - dpi) < 1e-9);
        QString error;
        const QList<QImage> pages = PdfRasterizer::rasterize(
            ReceiptDocument::build(sampleRecharge(), "A", paperSize, "tovix.lk").toPdf(), got, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].width(), pixels);
        // Rows are widthBytes wide whatever the picture's width; the bits past it stay 0.
        const EscPosDecoded decoded = decodeEscPos(EscPosRaster::encode(pages, widthBytes));
        QCOMPARE(decoded.blocks.size(), 1);
        QCOMPARE(decoded.blocks[0].widthBytes, widthBytes);
        const QImage ink = decoded.toImage();
        // Each dot between the picture's width and the end of the row must stay white, that is,
        // unprinted.
        for (int y = 0; y < ink.height(); ++y)
            for (int x = pixels; x < widthBytes * 8; ++x)
                QVERIFY(ink.pixel(x, y) == qRgb(255, 255, 255));
    }

    void formatDateTime_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("shown");
        // Only the date, hours and minutes are kept, on a 12-hour clock; a Z or an offset is
        // dropped without changing the time.
        QTest::newRow("Z dropped") << "2025-01-10T14:30:00.000Z" << "2025-01-10 02:30 PM";
        QTest::newRow("offset cut, not applied") << "2025-01-10T14:30:00+05:30" << "2025-01-10 02:30 PM";
        QTest::newRow("plain") << "2025-01-10 09:05:00" << "2025-01-10 09:05 AM";
        // Text that cannot be read loses whatever follows a dot, and an impossible month keeps its
        // Z, with only the T turned into a blank.
        QTest::newRow("unreadable") << "next week.5" << "next week";
        QTest::newRow("unreadable keeps Z") << "2025-13-10T14:30:00Z" << "2025-13-10 14:30:00Z";
    }
    void formatDateTime()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, shown);
        QCOMPARE(ReceiptPrintService::formatDateTime(stamp), shown);
    }

    // The whole road to a printer on loopback, read back as the printer would.
    void networkPrint()
    {
        // The preferences point a direct network connection on 80 mm paper at the loopback
        // printer's local port.
        LoopbackPrinter printer;
        QVERIFY(printer.listen());
        m_box->setPref("printer_connection_type", "direct_network");
        m_box->setPref("printer_paper_size", "80mm");
        m_box->setPref("printer_ip_address", "127.0.0.1");
        m_box->setPref("printer_port", int(printer.port()));
        QSignalSpy received(&printer, &LoopbackPrinter::jobReceived);
        QCoro::waitFor(ReceiptPrintService::printReceipt(sampleRecharge(), "Kandy Mobile"));
        // The job may already have arrived when printReceipt returns, so the spy's count is
        // checked before waiting.
        QVERIFY(received.count() == 1 || received.wait(Waits::patienceMs));
        // A job that reached the printer must not also go to the spooler.
        QCOMPARE(m_spooler.names.size(), 0);
        const QByteArray job = printer.jobs.value(0);
        // The job opens with the start bytes and a block header for 72 bytes per row, the 80 mm
        // width.
        QVERIFY(job.startsWith(QByteArray("\x1B\x40\x1D\x76\x30\x00\x48\x00", 8)));
        QVERIFY(job.endsWith(closing));
        const EscPosDecoded decoded = decodeEscPos(job);
        QVERIFY2(decoded.error.isEmpty(), qPrintable(decoded.error));
        savePicture(decoded.toImage(), "receipt-raster-80mm");
        saveBytes(job, "receipt-80mm.bin");
        QVERIFY(decoded.initialised);
        QVERIFY(decoded.fedAndCut);
        QCOMPARE(decoded.blocks.size(), 1);
        const EscPosBlock &block = decoded.blocks[0];
        QCOMPARE(block.widthBytes, 72);
        QCOMPARE(block.data.size(), qsizetype(block.rows) * 72);
        // Ink stays inside the 10-point margins (25.4 dots at 182.88 dpi) and the last row
        // kept has ink.
        const QImage ink = decoded.toImage();
        // Tracks the leftmost, rightmost and topmost black dots.
        int left = ink.width(), right = -1, top = ink.height();
        for (int y = 0; y < ink.height(); ++y)
            for (int x = 0; x < ink.width(); ++x)
                if (ink.pixel(x, y) == qRgb(0, 0, 0)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                }
        // Each edge must lie between 24 and 40 dots in from its side, so the ink neither crosses
        // the margin nor sits far inside it.
        QVERIFY2(left >= 24 && left < 40, qPrintable(QString::number(left)));
        QVERIFY2(right <= 576 - 24 && right > 576 - 40, qPrintable(QString::number(right)));
        QVERIFY2(top >= 24 && top < 40, qPrintable(QString::number(top)));
        // Trailing blank rows are trimmed, so the last row sent holds at least one nonzero byte.
        const QByteArray lastRow = block.data.right(72);
        QVERIFY(lastRow.count('\0') < 72);
    }

    void fallback_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");      // 0: a loopback port nobody listens on
        QTest::addColumn<bool>("silentSocket");
        QTest::addColumn<bool>("bluetoothOn");
        QTest::addColumn<bool>("bluetoothAccepts");
        QTest::addColumn<QString>("consoleLine"); // empty: none may appear
        // Each row sets a connection type and address, and every one must end at the spooler.
        // consoleLine is the reason the warning must give, and rows without one must log no
        // direct-printing warning.
        QTest::newRow("spooler") << "spooler" << "127.0.0.1" << 0 << false << true << true << "";
        // spooler and usb go straight to the spooler, as do an empty network or Bluetooth address,
        // Bluetooth switched off and a refused Bluetooth link, all without a warning.
        QTest::newRow("usb names no road") << "usb" << "127.0.0.1" << 0 << false << true << true << "";
        QTest::newRow("network, empty address") << "direct_network" << "" << 0 << false << true << true << "";
        // A failing network road warns with its reason before falling back: a refused connection,
        // a connect that never completes within the shortened timeout, or a port outside the valid
        // range, reported as given rather than wrapped.
        QTest::newRow("network, refused at once")
            << "direct_network" << "127.0.0.1" << 0 << false << true << true << "Connection refused";
        QTest::newRow("network, connect never completes")
            << "direct_network" << "127.0.0.1" << 0 << true << true << true << "Connection timed out after 150 ms";
        QTest::newRow("network, port 70000 does not wrap")
            << "direct_network" << "127.0.0.1" << 70000 << false << true << true << "Invalid printer port: 70000";
        // -1 stands for port 0, since 0 in the data already means a closed loopback port.
        QTest::newRow("network, port 0") << "direct_network" << "127.0.0.1" << -1 << false << true << true
                                         << "Invalid printer port: 0";
        QTest::newRow("bluetooth, empty address") << "direct_bluetooth" << "" << 0 << false << true << true << "";
        QTest::newRow("bluetooth off") << "direct_bluetooth" << "00:11:22:33:44:55" << 0 << false << false << true << "";
        QTest::newRow("bluetooth refused") << "direct_bluetooth" << "00:11:22:33:44:55" << 0 << false << true << false
                                           << "";
    }
    void fallback()
    {
        QFETCH(QString, connection);
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(bool, silentSocket);
        QFETCH(bool, bluetoothOn);
        QFETCH(bool, bluetoothAccepts);
        QFETCH(QString, consoleLine);
        if (port == 0) {
            QTcpServer probe; // a port that was free a moment ago and is closed now
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        } else if (port == -1) {
            port = 0;
        }
        m_box->setPref("printer_connection_type", connection);
        m_box->setPref("printer_ip_address", address);
        m_box->setPref("printer_port", port);
        m_bluetooth.enabled = bluetoothOn;
        m_bluetooth.accepts = bluetoothAccepts;
        // A socket that never connects, together with a 150 ms timeout, keeps the timeout row
        // quick.
        if (silentSocket) {
            ReceiptPrintService::setConnectTimeout(150ms);
            ReceiptPrintService::setSocketFactory([] { return new SilentSocket; });
        }
        // failOnWarning makes any direct-printing warning fail the row, while ignoreMessage
        // expects exactly this warning and swallows it.
        if (consoleLine.isEmpty())
            QTest::failOnWarning(QRegularExpression("Direct printing error"));
        else
            QTest::ignoreMessage(QtWarningMsg, qPrintable("Direct printing error, falling back to spooler: " + consoleLine));
        RechargeModel recharge = sampleRecharge();
        QCoro::waitFor(ReceiptPrintService::printReceipt(recharge, "Kandy Mobile"));
        // The spooler job is named from the phone number and the record id.
        QCOMPARE(m_spooler.names, QStringList{"receipt_0771234567_42.pdf"});
        // Whichever road fails, no bytes may be left on the Bluetooth link.
        QCOMPARE(m_bluetooth.chunks.size(), 0);
        // The dialog gets the receipt PDF, the same bytes each time it asks.
        QCOMPARE(m_spooler.documents.size(), 2);
        QCOMPARE(m_spooler.documents[0], m_spooler.documents[1]);
        QVERIFY(pdfText(m_spooler.documents[0]).contains("RECHARGE SUCCESSFUL"));
    }

    void bluetoothChunks()
    {
        // 1100 bytes split into 512, 512 and 76. The pattern i mod 251 does not line up with
        // 512-byte boundaries, so a chunk sent out of order or twice would change what is
        // received.
        QByteArray stream(1100, '\0');
        for (int i = 0; i < stream.size(); ++i)
            stream[i] = char(i % 251);
        const PrintRoadResult result =
            QCoro::waitFor(ReceiptPrintService::sendOverBluetooth(stream, "00:11:22:33:44:55"));
        QCOMPARE(result.kind, PrintRoadResult::Kind::Sent);
        // The link must be checked for being enabled, connected to the address, written in chunks
        // of at most 512 bytes and disconnected, in that order.
        QCOMPARE(m_bluetooth.calls, (QStringList{"enabled", "connect 00:11:22:33:44:55", "write 512", "write 512",
                                                  "write 76", "disconnect"}));
        QCOMPARE(m_bluetooth.received(), stream);
    }

    void bluetoothPrint()
    {
        // The Bluetooth address is stored in the same preference as the network address.
        m_box->setPref("printer_connection_type", "direct_bluetooth");
        m_box->setPref("printer_ip_address", "00:11:22:33:44:55");
        QCoro::waitFor(ReceiptPrintService::printReceipt(sampleRecharge(), QString()));
        QCOMPARE(m_spooler.names.size(), 0);
        const EscPosDecoded decoded = decodeEscPos(m_bluetooth.received());
        QVERIFY2(decoded.error.isEmpty(), qPrintable(decoded.error));
        QCOMPARE(decoded.blocks.size(), 1);
        QCOMPARE(decoded.blocks[0].widthBytes, 48); // the narrow roll's default
        QVERIFY(decoded.fedAndCut);
        // Each chunk but the last must be a full 512 bytes.
        for (qsizetype i = 0; i + 1 < m_bluetooth.chunks.size(); ++i)
            QCOMPARE(m_bluetooth.chunks[i].size(), 512);
    }

private:
    // Recreated in init and dropped in cleanup.
    std::unique_ptr<StorageSandbox> m_box;
    // The addresses of these two members are handed to ReceiptPrintService in init and cleared in
    // cleanup.
    RecordingSpooler m_spooler;
    FakeBluetoothLink m_bluetooth;
};

QTEST_MAIN(TestReceiptPrint)
#include "tst_receipt_print.moc"
