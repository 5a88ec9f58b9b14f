#pragma once
#include "platform/bluetooth_link.h"

#include <QPointer>

class QBluetoothSocket;

// RFCOMM (serial port profile) through QtBluetooth. The adapter state and the paired devices
// come from BlueZ on the system bus; with no bus or no BlueZ the link reports itself off.
class QtBluetoothLink final : public BluetoothLink {
public:
    ~QtBluetoothLink() override;
    QCoro::Task<bool> isEnabled() override;
    QCoro::Task<PairedDevices> pairedDevices() override;
    QCoro::Task<bool> connectTo(QString address) override;
    QCoro::Task<bool> write(QByteArray bytes) override;
    QCoro::Task<void> disconnect() override;

private:
    QPointer<QBluetoothSocket> m_socket;
};
