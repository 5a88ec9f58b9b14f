#pragma once
#include <QCoro/QCoroTask>
#include <QString>

#include "services/storage_service.h"

// The five stored printer keys as one value: what printing reads at each print and what the
// printer settings and discovery write. Every write goes to storage at once; nothing is held
// here between reads. Each call is given the stores it reads or writes.
struct PrinterSettings {
    static inline const QString spooler = QStringLiteral("spooler");
    static inline const QString directNetwork = QStringLiteral("direct_network");
    static inline const QString directBluetooth = QStringLiteral("direct_bluetooth");
    static inline const QString paper58 = QStringLiteral("58mm");
    static inline const QString paper80 = QStringLiteral("80mm");

    QString connectionType = spooler;
    QString paperSize = paper58;
    int widthBytes = 48;  // one raster line, 8 dots a byte
    QString address;      // the IP address, or the Bluetooth MAC address
    int port = 9100;

    bool isDirect() const { return connectionType != spooler; }
    // 72 bytes for 80 mm paper, otherwise 48.
    static int defaultWidthBytes(const QString &paperSize);
    // A TCP port: 1 to 65535.
    static bool isValidPort(int port) { return port >= 1 && port <= 65535; }

    // Every key, with its default where none is stored.
    static QCoro::Task<PrinterSettings> load(StorageService storage);

    static QCoro::Task<StorageStatus> setConnectionType(StorageService storage, QString value);
    static QCoro::Task<StorageStatus> setPaperSize(StorageService storage, QString value);
    static QCoro::Task<StorageStatus> setWidthBytes(StorageService storage, int value);
    static QCoro::Task<StorageStatus> setAddress(StorageService storage, QString value);
    // Refuses a port outside 1 to 65535 without writing ("Invalid printer port: N").
    static QCoro::Task<StorageStatus> setPort(StorageService storage, int value);
};
