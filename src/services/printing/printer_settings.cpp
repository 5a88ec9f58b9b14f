/*
 * Turns the stored printer keys into one PrinterSettings value and writes single keys back, each
 * call awaiting the storage it is handed; only the port is checked before it is written.
 */
#include "services/printing/printer_settings.h"

int PrinterSettings::defaultWidthBytes(const QString &paperSize)
{
    // Only the exact "80mm" value gives 72; "58mm", an empty text or any other size gives 48.
    return paperSize == paper80 ? 72 : 48;
}

QCoro::Task<PrinterSettings> PrinterSettings::load(StorageService storage)
{
    PrinterSettings s;
    s.connectionType = co_await storage.getPrinterConnectionType();
    s.paperSize = co_await storage.getPrinterPaperSize();
    // Read after the paper size because this read is given the paper size just loaded.
    s.widthBytes = co_await storage.getPrinterWidthBytes(s.paperSize);
    s.address = co_await storage.getPrinterIp();
    s.port = co_await storage.getPrinterPort();
    co_return s;
}

QCoro::Task<StorageStatus> PrinterSettings::setConnectionType(StorageService storage, QString value)
{
    co_return co_await storage.setPrinterConnectionType(value);
}

QCoro::Task<StorageStatus> PrinterSettings::setPaperSize(StorageService storage, QString value)
{
    co_return co_await storage.setPrinterPaperSize(value);
}

QCoro::Task<StorageStatus> PrinterSettings::setWidthBytes(StorageService storage, int value)
{
    co_return co_await storage.setPrinterWidthBytes(value);
}

QCoro::Task<StorageStatus> PrinterSettings::setAddress(StorageService storage, QString value)
{
    co_return co_await storage.setPrinterIp(value);
}

QCoro::Task<StorageStatus> PrinterSettings::setPort(StorageService storage, int value)
{
    // The refusal never reaches storage: 0 or 70000 returns an error status and the stored port
    // stays as it was.
    if (!isValidPort(value)) {
        StorageStatus refused;
        refused.error = QStringLiteral("Invalid printer port: ") + QString::number(value);
        co_return refused;
    }
    co_return co_await storage.setPrinterPort(value);
}
