#include "services/printing/printer_settings.h"

int PrinterSettings::defaultWidthBytes(const QString &paperSize)
{
    return paperSize == paper80 ? 72 : 48;
}

QCoro::Task<PrinterSettings> PrinterSettings::load()
{
    PrinterSettings s;
    s.connectionType = co_await StorageService::getPrinterConnectionType();
    s.paperSize = co_await StorageService::getPrinterPaperSize();
    s.widthBytes = co_await StorageService::getPrinterWidthBytes(s.paperSize);
    s.address = co_await StorageService::getPrinterIp();
    s.port = co_await StorageService::getPrinterPort();
    co_return s;
}

QCoro::Task<StorageStatus> PrinterSettings::setConnectionType(QString value)
{
    co_return co_await StorageService::setPrinterConnectionType(value);
}

QCoro::Task<StorageStatus> PrinterSettings::setPaperSize(QString value)
{
    co_return co_await StorageService::setPrinterPaperSize(value);
}

QCoro::Task<StorageStatus> PrinterSettings::setWidthBytes(int value)
{
    co_return co_await StorageService::setPrinterWidthBytes(value);
}

QCoro::Task<StorageStatus> PrinterSettings::setAddress(QString value)
{
    co_return co_await StorageService::setPrinterIp(value);
}

QCoro::Task<StorageStatus> PrinterSettings::setPort(int value)
{
    if (!isValidPort(value)) {
        StorageStatus refused;
        refused.error = QStringLiteral("Invalid printer port: ") + QString::number(value);
        co_return refused;
    }
    co_return co_await StorageService::setPrinterPort(value);
}
