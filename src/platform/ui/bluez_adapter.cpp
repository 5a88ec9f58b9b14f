/*
 * Reads Bluetooth state from BlueZ with one asynchronous GetManagedObjects call and turns the
 * returned object tree into a reading. read checks the bus, registers the D-Bus types, waits for
 * the reply within the limit and hands the decoded tree to fromObjects, which needs no bus.
 * Failures come back as a reading with an error text.
 */
#include "platform/ui/bluez_adapter.h"

#include "utils/completion.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QSet>

void BluezAdapter::registerTypes()
{
    // The function-local static runs the registration only once, however many callers get here.
    static const bool done = [] {
        qDBusRegisterMetaType<BluezInterfaces>();
        qDBusRegisterMetaType<BluezObjects>();
        return true;
    }();
    Q_UNUSED(done);
}

BluezReading BluezAdapter::fromObjects(const BluezObjects &objects)
{
    BluezReading reading;
    // Two passes: first the powered adapters' paths, so every device can be checked against them
    // whatever the map order.
    QSet<QString> poweredAdapters;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const auto adapter = it->constFind(adapterInterface);
        if (adapter != it->cend() && adapter->value(QStringLiteral("Powered")).toBool())
            poweredAdapters.insert(it.key().path());
    }
    reading.powered = !poweredAdapters.isEmpty();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const auto found = it->constFind(deviceInterface);
        if (found == it->cend())
            continue;
        const QVariantMap &device = *found;
        const QString address = device.value(QStringLiteral("Address")).toString();
        // Unpaired devices and those without an address are left out.
        if (!device.value(QStringLiteral("Paired")).toBool() || address.isEmpty())
            continue;
        // A device names its adapter; without that, its path lies below the adapter's.
        QString adapterPath = device.value(QStringLiteral("Adapter")).value<QDBusObjectPath>().path();
        // For /org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF, dropping the last path section gives
        // /org/bluez/hci0.
        if (adapterPath.isEmpty())
            adapterPath = it.key().path().section(QLatin1Char('/'), 0, -2);
        if (!poweredAdapters.contains(adapterPath))
            continue;
        // The shown name falls back from Name to Alias to the address, so it is never empty.
        QString name = device.value(QStringLiteral("Name")).toString();
        if (name.isEmpty())
            name = device.value(QStringLiteral("Alias")).toString();
        if (name.isEmpty())
            name = address;
        reading.paired.append({name, address});
    }
    return reading;
}

QCoro::Task<BluezReading> BluezAdapter::read(QDBusConnection bus, std::chrono::milliseconds limit)
{
    if (!bus.isConnected())
        co_return BluezReading{false, {}, QStringLiteral("the system bus is not reachable")};
    registerTypes();
    const QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/"),
                                                             QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                             QStringLiteral("GetManagedObjects"));
    // The limit goes to D-Bus as the call timeout in milliseconds, so a silent BlueZ ends in an
    // error reply rather than a hang.
    const QDBusPendingCall pending = bus.asyncCall(call, int(limit.count()));
    Completion<bool> finished;
    // Already finished calls are reported on a posted call too, so this never resumes early.
    auto *watcher = new QDBusPendingCallWatcher(pending);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [finished](QDBusPendingCallWatcher *w) mutable {
                         w->deleteLater();
                         finished.complete(true);
                     });
    co_await finished;
    const QDBusMessage reply = pending.reply();
    // An error reply, or one without the object tree, becomes a failed reading with powered false;
    // its text prefers the error message, then the error name.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        const QString why = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        co_return BluezReading{false, {}, why.isEmpty() ? QStringLiteral("no answer from BlueZ") : why};
    }
    co_return fromObjects(qdbus_cast<BluezObjects>(reply.arguments().constFirst()));
}
