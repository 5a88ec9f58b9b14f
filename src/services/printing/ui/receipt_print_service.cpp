/*
 * Prints a recharge receipt either as a raster byte stream sent straight to a thermal printer or
 * through the print spooler. printReceipt loads the settings, builds the receipt and, for a direct
 * connection type, rasterizes it and hands the stream to the network or Bluetooth sender; any
 * result but Sent falls through to the spooler. The spooler, Bluetooth link, connect limit and
 * socket source live in file-level state that the static setters replace before a print.
 */
#include "services/printing/ui/receipt_print_service.h"

#include "services/printing/printer_settings.h"

#include "config/app_config.h"
#include "platform/ui/dialog_print_spooler.h"
#include "services/printing/ui/pdf_rasterizer.h"
#include "platform/bluetooth_link.h"
#include "platform/print_spooler.h"
#include "platform/ui/qt_bluetooth_link.h"
#include "services/printing/escpos_raster.h"
#include "services/printing/receipt_document.h"
#include "services/printing/socket_connect.h"
#include "services/storage_service.h"
#include "utils/completion.h"

#include <QCoro/QCoroAbstractSocket>
#include <QCoro/QCoroTimer>
#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include "utils/log.h"

namespace {
using namespace std::chrono_literals;

// Overrides are not owned; the setters store them as given, and nullptr makes the accessors below
// fall back to the desktop objects.
PrintSpooler *spoolerOverride = nullptr;
BluetoothLink *bluetoothOverride = nullptr;
// Only the wait for the TCP connect uses this limit; setConnectTimeout changes it for every later
// print.
std::chrono::milliseconds connectTimeout = 4s;
// An empty factory means a plain QTcpSocket is created.
std::function<QTcpSocket *()> socketFactory;
// Writing and closing have no limit of their own in the road; this only keeps a printer that
// stops reading from holding the print forever.
constexpr auto flushTimeout = 20s;
// The Bluetooth stream goes out in 512-byte slices with a 50 ms pause after each, the last
// included: 1300 bytes make three writes and 150 ms of pauses.
constexpr qsizetype bluetoothChunk = 512;
constexpr auto bluetoothPause = 50ms;

PrintSpooler &spooler()
{
    // Built on first use and then kept for the program's life, even while an override is
    // installed.
    static DialogPrintSpooler desktop;
    return spoolerOverride ? *spoolerOverride : desktop;
}

BluetoothLink &bluetooth()
{
    static QtBluetoothLink desktop;
    return bluetoothOverride ? *bluetoothOverride : desktop;
}

using SocketConnect::awaitConnected;

} // namespace

QString ReceiptPrintService::formatDateTime(const QString &stamp)
{
    return ReceiptDocument::formatDateTime(stamp);
}

void ReceiptPrintService::setSpooler(PrintSpooler *s)
{
    spoolerOverride = s;
}

void ReceiptPrintService::setBluetoothLink(BluetoothLink *link)
{
    bluetoothOverride = link;
}

void ReceiptPrintService::setConnectTimeout(std::chrono::milliseconds timeout)
{
    connectTimeout = timeout;
}

void ReceiptPrintService::setSocketFactory(std::function<QTcpSocket *()> factory)
{
    socketFactory = std::move(factory);
}

QByteArray ReceiptPrintService::buildRasterStream(const QByteArray &pdf, const QString &paperSize, int widthBytes,
                                                  QString *error)
{
    // The width must be 1 to 65535 bytes before any rendering; *error must come in empty, since
    // the check after rasterizing reads any text in it as a failure.
    if (widthBytes <= 0 || widthBytes > 0xFFFF) {
        *error = QStringLiteral("Invalid printer width: %1 bytes").arg(widthBytes);
        return {};
    }
    // The resolution is reckoned from the roll's reference width, not the page width, so the
    // narrow roll's comes from 58 mm though its page is 57 mm.
    const double dpi = EscPosRaster::resolution(widthBytes, ReceiptPageMetrics::forPaper(paperSize).referenceWidth);
    const QList<QImage> pages = PdfRasterizer::rasterize(pdf, dpi, error);
    if (!error->isEmpty())
        return {};
    return EscPosRaster::encode(pages, widthBytes);
}

QCoro::Task<PrintRoadResult> ReceiptPrintService::sendOverNetwork(QByteArray stream, QString address, int port)
{
    // No address means the road is not set up: skipped, not failed, so the spooler takes over
    // without a warning.
    if (address.isEmpty())
        co_return PrintRoadResult::skipped();
    // A TCP port is 16 bits: a stored 70000 must fail, not wrap round to 4464.
    if (port < 1 || port > 65535)
        co_return PrintRoadResult::failed(QStringLiteral("Invalid printer port: %1").arg(port));
    // The unique_ptr owns the socket, a factory-made one too, and deletes it on every return.
    std::unique_ptr<QTcpSocket> socket(socketFactory ? socketFactory() : new QTcpSocket);
    socket->connectToHost(address, quint16(port));
    const QString connectError = co_await awaitConnected(socket.get(), connectTimeout);
    if (!connectError.isEmpty()) {
        socket->abort();
        co_return PrintRoadResult::failed(connectError);
    }
    // write only queues the bytes; a count short of the stream size fails at once.
    if (socket->write(stream) != stream.size()) {
        const QString why = SocketConnect::errorText(socket->error());
        socket->abort();
        co_return PrintRoadResult::failed(QStringLiteral("Write failed: ") + why);
    }
    // One deadline covers the whole flush, so repeated waits together stay within 20 seconds; once
    // it has passed no wait is made and bytes still queued fail the print.
    const auto deadline = std::chrono::steady_clock::now() + flushTimeout;
    while (socket->bytesToWrite() > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        bool flushed = false;
        if (left > 0ms) {
            const std::optional<qint64> written = co_await qCoro(socket.get()).waitForBytesWritten(left);
            flushed = written.has_value();
        }
        if (!flushed && socket->bytesToWrite() > 0) {
            QString why = SocketConnect::errorText(socket->error());
            // With no socket error recorded, the unflushed bytes are put down to the deadline.
            if (socket->error() == QAbstractSocket::UnknownSocketError)
                why = QStringLiteral("Timed out");
            socket->abort();
            co_return PrintRoadResult::failed(QStringLiteral("Flush failed: ") + why);
        }
    }
    socket->disconnectFromHost();
    // disconnectFromHost may close at once when nothing is pending; only a socket still closing is
    // waited on, again up to 20 seconds.
    if (socket->state() != QAbstractSocket::UnconnectedState) {
        const bool closed = co_await qCoro(socket.get()).waitForDisconnected(std::chrono::milliseconds(flushTimeout));
        if (!closed) {
            socket->abort();
            co_return PrintRoadResult::failed(QStringLiteral("Close failed: Timed out"));
        }
    }
    co_return PrintRoadResult::sent();
}

QCoro::Task<PrintRoadResult> ReceiptPrintService::sendOverBluetooth(QByteArray stream, QString address)
{
    if (address.isEmpty())
        co_return PrintRoadResult::skipped();
    BluetoothLink &link = bluetooth();
    // A disabled adapter or a failed connect is skipped rather than failed, so no warning is
    // logged before the spooler opens.
    if (!co_await link.isEnabled())
        co_return PrintRoadResult::skipped();
    if (!co_await link.connectTo(address))
        co_return PrintRoadResult::skipped();
    for (qsizetype offset = 0; offset < stream.size(); offset += bluetoothChunk) {
        co_await link.write(stream.mid(offset, bluetoothChunk));
        co_await QCoro::sleepFor(bluetoothPause);
    }
    co_await link.disconnect();
    co_return PrintRoadResult::sent();
}

QCoro::Task<void> ReceiptPrintService::printReceipt(StorageService storage, RechargeModel recharge, QString agentName)
{
    const PrinterSettings printer = co_await PrinterSettings::load(storage);
    const QString paperSize = printer.paperSize;
    const ReceiptDocument document = ReceiptDocument::build(recharge, agentName, paperSize, AppConfig::webDomain());

    if (printer.isDirect()) {
        PrintRoadResult result = PrintRoadResult::skipped();
        QString error;
        // A rasterizing error becomes a failed result and goes to the spooler like any other
        // failure.
        const QByteArray stream = buildRasterStream(document.toPdf(), paperSize, printer.widthBytes, &error);
        if (!error.isEmpty())
            result = PrintRoadResult::failed(error);
        else if (printer.connectionType == PrinterSettings::directNetwork)
            result = co_await sendOverNetwork(stream, printer.address, printer.port);
        else if (printer.connectionType == PrinterSettings::directBluetooth)
            result = co_await sendOverBluetooth(stream, printer.address);
        // A direct type that is neither network nor Bluetooth keeps the skipped result; Skipped
        // and Failed both reach the spooler, only Failed being logged.
        if (result.kind == PrintRoadResult::Kind::Sent)
            co_return;
        if (result.kind == PrintRoadResult::Kind::Failed)
            qCWarning(lcServices).noquote() << "Direct printing error, falling back to spooler: " + result.error;
    }
    co_await openSpooler(recharge, agentName, paperSize);
}

QCoro::Task<void> ReceiptPrintService::openSpooler(RechargeModel recharge, QString agentName, QString paperSize)
{
    // The file name joins phone number and id: receipt_, the phone number, then _42.pdf for id 42.
    const QString name = QStringLiteral("receipt_") + recharge.phoneNo + QLatin1Char('_')
        + QString::number(recharge.id) + QStringLiteral(".pdf");
    const QString domain = AppConfig::webDomain();
    // Each request for the document gets the same receipt saved again. The callback is built
    // in its own statement: GCC 12 mishandles temporaries inside a co_await expression.
    std::function<QByteArray()> document = [recharge, agentName, paperSize, domain] {
        // Captured by value, the inputs stay valid for as long as the spooler keeps the callback,
        // after this frame has ended.
        return ReceiptDocument::build(recharge, agentName, paperSize, domain).toPdf();
    };
    co_await spooler().print(name, std::move(document));
}
