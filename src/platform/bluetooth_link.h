#pragma once
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// A device paired with this machine, as the platform names it.
struct PairedDevice {
    QString name;
    QString address; // the MAC address, "00:11:22:33:44:55"

    bool operator==(const PairedDevice &) const = default;
};

// The paired devices in the platform's order, or why they could not be listed.
struct PairedDevices {
    QList<PairedDevice> devices;
    QString error;

    bool failed() const { return !error.isEmpty(); }
};

// A serial link to a paired Bluetooth printer. One link serves one send at a time.
class BluetoothLink {
public:
    virtual ~BluetoothLink() = default;
    virtual QCoro::Task<bool> isEnabled() = 0;
    // Every paired device, printer or not.
    virtual QCoro::Task<PairedDevices> pairedDevices() = 0;
    // Connects to the device with that MAC address; false when it refuses or is not found.
    virtual QCoro::Task<bool> connectTo(QString address) = 0;
    virtual QCoro::Task<bool> write(QByteArray bytes) = 0;
    virtual QCoro::Task<void> disconnect() = 0;
};
