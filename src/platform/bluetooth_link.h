#pragma once
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

// A serial link to a paired Bluetooth printer. One link serves one send at a time.
class BluetoothLink {
public:
    virtual ~BluetoothLink() = default;
    virtual QCoro::Task<bool> isEnabled() = 0;
    // Connects to the device with that MAC address; false when it refuses or is not found.
    virtual QCoro::Task<bool> connectTo(QString address) = 0;
    virtual QCoro::Task<bool> write(QByteArray bytes) = 0;
    virtual QCoro::Task<void> disconnect() = 0;
};
