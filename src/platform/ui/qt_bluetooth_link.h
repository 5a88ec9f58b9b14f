#pragma once
#include "platform/bluetooth_link.h"

#include <QPointer>

class QBluetoothSocket;

// RFCOMM (serial port profile) through QtBluetooth; with no adapter it reports the link off.
class QtBluetoothLink final : public BluetoothLink {
public:
    ~QtBluetoothLink() override;
    QCoro::Task<bool> isEnabled() override;
    QCoro::Task<bool> connectTo(QString address) override;
    QCoro::Task<bool> write(QByteArray bytes) override;
    QCoro::Task<void> disconnect() override;

private:
    QPointer<QBluetoothSocket> m_socket;
};
