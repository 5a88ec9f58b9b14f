#pragma once
#include "platform/bluetooth_link.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <chrono>

// BlueZ's object tree as org.freedesktop.DBus.ObjectManager.GetManagedObjects gives it:
// object path, then interface name, then that interface's properties.
using BluezInterfaces = QMap<QString, QVariantMap>;
using BluezObjects = QMap<QDBusObjectPath, BluezInterfaces>;

// What BlueZ on one bus says about the adapters and the paired devices.
struct BluezReading {
    bool powered = false;       // at least one adapter is powered on
    QList<PairedDevice> paired; // the paired devices of the powered adapters, by object path
    QString error;              // the bus or BlueZ gave no answer: the adapter counts as off

    bool failed() const { return !error.isEmpty(); }
};

// The adapter state and the paired devices, read from BlueZ (org.bluez) over D-Bus. Nothing
// here blocks: a bus that is not there fails at once, a BlueZ that does not answer after the
// limit fails then.
class BluezAdapter {
public:
    static inline const QString service = QStringLiteral("org.bluez");
    static inline const QString adapterInterface = QStringLiteral("org.bluez.Adapter1");
    static inline const QString deviceInterface = QStringLiteral("org.bluez.Device1");

    static QCoro::Task<BluezReading> read(QDBusConnection bus,
                                          std::chrono::milliseconds limit = std::chrono::seconds(5));
    // One object tree's reading; no bus involved.
    static BluezReading fromObjects(const BluezObjects &objects);
    // The D-Bus types of the object tree; safe to call more than once.
    static void registerTypes();
};
