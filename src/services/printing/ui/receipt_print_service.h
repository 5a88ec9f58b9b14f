#pragma once
#include "models/recharge_model.h"
#include "services/storage_service.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <functional>

class BluetoothLink;
class PrintSpooler;
class QTcpSocket;

// What a direct road did: sent the stream, stepped aside quietly, or failed with a reason.
struct PrintRoadResult {
    enum class Kind { Sent, Skipped, Failed };
    Kind kind = Kind::Skipped;
    QString error;

    static PrintRoadResult sent() { return {Kind::Sent, {}}; }
    static PrintRoadResult skipped() { return {Kind::Skipped, {}}; }
    static PrintRoadResult failed(QString why) { return {Kind::Failed, std::move(why)}; }
};

// Prints one recharge's receipt on roll paper: straight to a thermal printer over TCP or
// Bluetooth when the stored settings say so, otherwise (and whenever that fails) through
// the system print dialog. Shows nothing of its own.
class ReceiptPrintService {
public:
    // The printer settings are read from `storage`.
    static QCoro::Task<void> printReceipt(StorageService storage, RechargeModel recharge, QString agentName);
    static QString formatDateTime(const QString &stamp);

    // The saved receipt PDF to the printer's byte stream; an error text in *error.
    static QByteArray buildRasterStream(const QByteArray &pdf, const QString &paperSize, int widthBytes,
                                        QString *error);
    static QCoro::Task<PrintRoadResult> sendOverNetwork(QByteArray stream, QString address, int port);
    static QCoro::Task<PrintRoadResult> sendOverBluetooth(QByteArray stream, QString address);

    // The platform pieces; nullptr restores the desktop ones.
    static void setSpooler(PrintSpooler *spooler);
    static void setBluetoothLink(BluetoothLink *link);
    // Tests: a shorter connect limit, and sockets of their own making.
    static void setConnectTimeout(std::chrono::milliseconds timeout);
    static void setSocketFactory(std::function<QTcpSocket *()> factory);

private:
    static QCoro::Task<void> openSpooler(RechargeModel recharge, QString agentName, QString paperSize);
};
