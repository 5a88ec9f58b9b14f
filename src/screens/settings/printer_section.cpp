/*
 * Backs the printer part of the settings page for QML: paper size, print width, connection method,
 * the address and port fields and the list of found printers. Each choice changes the shown state
 * and emits changed at once, then a detached coroutine stores it and reports the result as a
 * toast; a write that fails does not put the shown value back. Coroutines copy the storage and
 * toast hub before their first await and check a QPointer to this before touching members again.
 * Both scans share m_scanRound: beginScan and stopScan each move it on, so a scan from an older
 * round drops whatever it finds later.
 */
#include "screens/settings/printer_section.h"

#include "platform/bluetooth_link.h"
#include "platform/ui/qt_bluetooth_link.h"
#include "screens/settings/setting_writes.h"
#include "services/printing/printer_discovery.h"
#include "utils/detached_task.h"
#include "utils/toast_hub.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

#include <limits>
#include "utils/log.h"

namespace {
// File-wide and not owned. Every section uses it, and while it is null the platform link below is
// used.
BluetoothLink *installedLink = nullptr;

// The platform link is built on the first call and lives to program exit. It is used only when no
// link is installed.
BluetoothLink &bluetooth()
{
    static QtBluetoothLink platform;
    return installedLink ? *installedLink : platform;
}

QVariantMap choice(const QVariant &value, const QString &label)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

// Compares each choice's "value" with the given one and returns -1 when none matches, for example
// a stored width of 72 bytes while 58 mm paper is shown.
int indexOf(const QVariantList &choices, const QVariant &value)
{
    for (int i = 0; i < choices.size(); ++i) {
        if (choices.at(i).toMap().value(QStringLiteral("value")) == value)
            return i;
    }
    return -1;
}

QString dotsLabel(int bytes)
{
    // Eight dots per byte: 48 gives "384 dots (48 bytes)".
    return QStringLiteral("%1 dots (%2 bytes)").arg(bytes * 8).arg(bytes);
}

// A list's choice as QML hands it over: nothing for an empty choice.
std::optional<QString> chosenText(const QVariant &value)
{
    // An invalid or null variant counts as empty too, so a list with nothing chosen starts no
    // write.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}
} // namespace

// The two fields and the found model are children of this object and are freed with it. The model
// keys its rows by "address".
PrinterSectionState::PrinterSectionState(QObject *parent)
    : QObject(parent),
      m_addressField(new TextFieldController(this)),
      m_portField(new TextFieldController(this)),
      m_found(new KeyedListModel(QStringLiteral("address"), this))
{
    connect(m_addressField, &TextFieldController::changed, this, &PrinterSectionState::addressEdited);
    connect(m_portField, &TextFieldController::changed, this, &PrinterSectionState::portEdited);
}

void PrinterSectionState::setBluetoothLink(BluetoothLink *link)
{
    installedLink = link;
}

QVariantList PrinterSectionState::paperChoices()
{
    return {choice(PrinterSettings::paper58, QStringLiteral("58mm (2-inch)")),
            choice(PrinterSettings::paper80, QStringLiteral("80mm (3-inch)"))};
}

QVariantList PrinterSectionState::connectionChoices()
{
    return {choice(PrinterSettings::spooler, QStringLiteral("System Spooler (Preview)")),
            choice(PrinterSettings::directNetwork, QStringLiteral("Direct Wi-Fi / IP (No Preview)")),
            choice(PrinterSettings::directBluetooth, QStringLiteral("Direct Bluetooth (No Preview)"))};
}

QVariantList PrinterSectionState::widthChoicesFor(const QString &paperSize)
{
    // Only 80 mm paper gets the 72/64 list. Any other paper size, even an unknown one, gets the 58
    // mm list.
    if (paperSize == PrinterSettings::paper80)
        return {choice(72, dotsLabel(72) + QStringLiteral(" - Std")), choice(64, dotsLabel(64) + QStringLiteral(" - Comp"))};
    return {choice(48, dotsLabel(48) + QStringLiteral(" - Std")), choice(45, dotsLabel(45) + QStringLiteral(" - Compact")),
            choice(50, dotsLabel(50) + QStringLiteral(" - Wide"))};
}

int PrinterSectionState::paperIndex() const
{
    return indexOf(paperChoices(), m_paperSize);
}

int PrinterSectionState::connectionIndex() const
{
    return indexOf(connectionChoices(), m_connectionType);
}

int PrinterSectionState::widthIndex() const
{
    return indexOf(widthChoices(), m_widthBytes);
}

QString PrinterSectionState::widthText() const
{
    const int index = widthIndex();
    // For a width no choice has, the bare dots label is shown. On 58 mm paper, 72 bytes gives "576
    // dots (72 bytes)", while 48 gives that choice's label ending in " - Std".
    if (index < 0)
        return dotsLabel(m_widthBytes);
    return widthChoices().at(index).toMap().value(QStringLiteral("label")).toString();
}

QVariantMap PrinterSectionState::methodFor(const QString &connectionType)
{
    auto look = [](const char *title, const char *scan, const char *label, const char *hint) {
        return QVariantMap{{QStringLiteral("title"), QString::fromLatin1(title)},
                           {QStringLiteral("scanLabel"), QString::fromLatin1(scan)},
                           {QStringLiteral("addressLabel"), QString::fromLatin1(label)},
                           {QStringLiteral("addressHint"), QString::fromLatin1(hint)}};
    };
    if (connectionType == PrinterSettings::directNetwork)
        return look("Wi-Fi / Network Printer", "Scan Network", "Printer IP Address", "e.g. 192.168.1.100");
    if (connectionType == PrinterSettings::directBluetooth)
        return look("Bluetooth Printer", "List Paired Devices", "Printer MAC Address", "e.g. 00:11:22:33:44:55");
    // The spooler, or any unknown method, gets empty texts.
    return look("", "", "", "");
}

// Only shows the stored values and writes nothing back. The fields are set before refreshFound, so
// the "selected" flags match the stored address, and one changed signal ends it.
void PrinterSectionState::apply(const PrinterSettings &stored)
{
    m_paperSize = stored.paperSize;
    m_connectionType = stored.connectionType;
    m_widthBytes = stored.widthBytes;
    setFieldText(m_addressField, m_addressText, stored.address);
    setFieldText(m_portField, m_portText, QString::number(stored.port));
    refreshFound();
    emit changed();
}

void PrinterSectionState::setFieldText(TextFieldController *field, QString &known, const QString &text)
{
    // Known first: the field's change signal then finds nothing the agent typed.
    known = text;
    field->setText(text);
}

// Traced: " 8080 " gives 8080, "+70000" gives 70000, "abc" or "" gives the discovery default, and
// a 20-digit number fails toLongLong and becomes the qint64 maximum, or the minimum with a leading
// minus.
qint64 PrinterSectionState::portFromText(const QString &text)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!wholeNumber.match(trimmed).hasMatch())
        return PrinterDiscovery::printerPort;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)
        return trimmed.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                    : std::numeric_limits<qint64>::max();
    return value;
}

void PrinterSectionState::addressEdited()
{
    const QString text = m_addressField->text();
    // The typed text is kept untrimmed for comparing and for marking rows. Only the stored copy is
    // trimmed.
    if (text == m_addressText)
        return; // the caret moved
    m_addressText = text;
    refreshFound();
    Tasks::detach(storeAddress(text.trimmed()), "storing the printer address");
}

void PrinterSectionState::portEdited()
{
    const QString text = m_portField->text();
    if (text == m_portText)
        return;
    m_portText = text;
    // The raw text is passed on untouched, because storePort both parses it and quotes it in its
    // error.
    Tasks::detach(storePort(text), "storing the printer port");
}

QCoro::Task<void> PrinterSectionState::storeAddress(QString address)
{
    // Told even once the page has closed.
    const StorageService storage = m_storage;
    const QPointer<ToastHub> toasts = m_toasts;
    const StorageStatus status = co_await PrinterSettings::setAddress(storage, address);
    SettingWrites::report(toasts, status, QString());
}

QCoro::Task<void> PrinterSectionState::storePort(QString text)
{
    const StorageService storage = m_storage;
    const QPointer<ToastHub> toasts = m_toasts;
    const qint64 port = portFromText(text);
    // A value that does not fit an int is refused here and never stored. "5000000000" is refused,
    // while "70000" reaches setPort.
    if (port < std::numeric_limits<int>::min() || port > std::numeric_limits<int>::max()) {
        toasts->showError(QStringLiteral("Invalid printer port: ") + text.trimmed());
        co_return;
    }
    const StorageStatus status = co_await PrinterSettings::setPort(storage, int(port));
    // A refused port says so in its own words ("Invalid printer port: 70000").
    if (!status.ok() && !PrinterSettings::isValidPort(int(port))) {
        if (toasts)
            toasts->showError(status.error);
    } else {
        // A valid port, stored or not, and any successful write are reported the usual way, with
        // no success text.
        SettingWrites::report(toasts, status, QString());
    }
}

void PrinterSectionState::refreshFound()
{
    QVariantList rows;
    for (const QVariantMap &entry : m_foundPrinters) {
        QVariantMap row = entry;
        // The match is exact, so an address typed with a trailing space marks no row.
        row.insert(QStringLiteral("selected"), entry.value(QStringLiteral("address")).toString() == m_addressText);
        rows.append(row);
    }
    m_found->setRows(rows);
}

void PrinterSectionState::choosePaperSize(const QVariant &value)
{
    if (const auto text = chosenText(value))
        Tasks::detach(runChoosePaperSize(*text), "choosing the paper size");
}

QCoro::Task<void> PrinterSectionState::runChoosePaperSize(QString value)
{
    const StorageService storage = m_storage;
    QPointer<PrinterSectionState> self(this);
    // The width goes back to the new paper's default, since the old width may not be on the new
    // paper's list.
    const int width = PrinterSettings::defaultWidthBytes(value);
    m_paperSize = value;
    m_widthBytes = width;
    emit changed();
    StorageStatus status = co_await PrinterSettings::setPaperSize(storage, value);
    // The width is stored only after the paper size was stored. The first failure is the one
    // reported, and the shown values stay as they are.
    if (status.ok())
        status = co_await PrinterSettings::setWidthBytes(storage, width);
    // The page may have closed during the writes. Then nothing is reported, although the copied
    // storage still completed them.
    if (!self)
        co_return;
    SettingWrites::report(m_toasts, status, QStringLiteral("Printer paper size updated to ") + value);
}

void PrinterSectionState::chooseWidth(const QVariant &value)
{
    bool ok = false;
    const int bytes = value.toInt(&ok);
    // Both tests must pass: "abc" is not empty but fails toInt, and an empty choice fails
    // chosenText.
    if (chosenText(value) && ok)
        Tasks::detach(runChooseWidth(bytes), "choosing the print width");
}

QCoro::Task<void> PrinterSectionState::runChooseWidth(int value)
{
    const StorageService storage = m_storage;
    QPointer<PrinterSectionState> self(this);
    m_widthBytes = value;
    emit changed();
    const StorageStatus status = co_await PrinterSettings::setWidthBytes(storage, value);
    if (!self)
        co_return;
    SettingWrites::report(m_toasts, status, QStringLiteral("Printer width updated to %1 dots").arg(value * 8));
}

void PrinterSectionState::chooseConnectionType(const QVariant &value)
{
    if (const auto text = chosenText(value))
        Tasks::detach(runChooseConnectionType(*text), "choosing the connection method");
}

QCoro::Task<void> PrinterSectionState::runChooseConnectionType(QString value)
{
    const StorageService storage = m_storage;
    QPointer<PrinterSectionState> self(this);
    m_connectionType = value;
    // Printers found by the previous method are of no use to the new one, so the list is emptied
    // before refreshFound.
    m_foundPrinters.clear();
    // A scan of the method left behind ends here: its late hits and its toast are dropped.
    stopScan();
    refreshFound();
    emit changed();
    const StorageStatus status = co_await PrinterSettings::setConnectionType(storage, value);
    if (!self)
        co_return;
    SettingWrites::report(m_toasts, status, QStringLiteral("Connection method updated"));
}

void PrinterSectionState::stopScan()
{
    // Moving the round on makes every running scan's current() false, so it stops at its next
    // check.
    ++m_scanRound;
    m_isScanning = false;
}

int PrinterSectionState::beginScan()
{
    m_isScanning = true;
    m_foundPrinters.clear();
    refreshFound();
    emit changed();
    // The new round is returned for the scan to capture; any older scan's round no longer matches.
    return ++m_scanRound;
}

void PrinterSectionState::selectPrinter(int row)
{
    if (row < 0 || row >= m_foundPrinters.size())
        return;
    Tasks::detach(runSelectPrinter(m_foundPrinters.at(row)), "choosing a found printer");
}

QCoro::Task<void> PrinterSectionState::runSelectPrinter(QVariantMap entry)
{
    const StorageService storage = m_storage;
    QPointer<PrinterSectionState> self(this);
    const QString address = entry.value(QStringLiteral("address")).toString();
    // Bluetooth rows have no "port", so the port field keeps its text and no port is written.
    const bool hasPort = entry.contains(QStringLiteral("port"));
    const QString port = entry.value(QStringLiteral("port")).toString();
    setFieldText(m_addressField, m_addressText, address);
    if (hasPort)
        setFieldText(m_portField, m_portText, port);
    refreshFound();
    emit changed();
    StorageStatus status = co_await PrinterSettings::setAddress(storage, address);
    if (status.ok() && hasPort) {
        // Clamping to -1..65536 keeps the int cast from wrapping while an out-of-range value stays
        // out of range: "70000" becomes 65536, "-5" becomes -1.
        const int number = int(qBound(qint64(-1), portFromText(port), qint64(65536)));
        status = co_await PrinterSettings::setPort(storage, number);
    }
    if (!self)
        co_return;
    SettingWrites::report(m_toasts, status, QStringLiteral("Selected: ") + entry.value(QStringLiteral("name")).toString());
}

void PrinterSectionState::scan()
{
    // One scan at a time. With the spooler selected, nothing starts.
    if (m_isScanning)
        return;
    if (m_connectionType == PrinterSettings::directNetwork)
        Tasks::detach(scanNetworkPrinters(), "the network printer scan");
    else if (m_connectionType == PrinterSettings::directBluetooth)
        Tasks::detach(scanBluetoothPrinters(), "the Bluetooth printer listing");
}

QCoro::Task<void> PrinterSectionState::scanBluetoothPrinters()
{
    QPointer<PrinterSectionState> self(this);
    const int round = beginScan();
    // True only while the section exists and no newer round or method change has happened.
    auto current = [self, round] { return self && self->m_scanRound == round; };

    BluetoothLink &link = bluetooth();
    const bool enabled = co_await link.isEnabled();
    // Checked after every await: a stale scan returns before it touches members, toasts or
    // m_isScanning.
    if (!current())
        co_return;
    if (!enabled) {
        m_toasts->showError(QStringLiteral("Bluetooth is disabled. Please turn on Bluetooth."));
    } else {
        const PairedDevices paired = co_await link.pairedDevices();
        if (!current())
            co_return;
        if (paired.failed()) {
            qCWarning(lcScreens).noquote() << "Bluetooth scan error: " + paired.error;
            m_toasts->showError(QStringLiteral("Error scanning Bluetooth: ") + paired.error);
        } else {
            for (const PairedDevice &device : paired.devices)
                m_foundPrinters.append({{QStringLiteral("name"), device.name}, {QStringLiteral("address"), device.address}});
            refreshFound();
            emit changed();
            if (!m_foundPrinters.isEmpty())
                m_toasts->showSuccess(QStringLiteral("Found %1 paired Bluetooth printer(s)!").arg(m_foundPrinters.size()));
            else
                m_toasts->showInfo(QStringLiteral("No paired Bluetooth devices found. Please pair your printer in Android Settings first."));
        }
    }
    // Reached only by the current round, so a newer scan's flag is never cleared here.
    m_isScanning = false;
    emit changed();
}

QCoro::Task<void> PrinterSectionState::scanNetworkPrinters()
{
    QPointer<PrinterSectionState> self(this);
    const int round = beginScan();
    auto current = [self, round] { return self && self->m_scanRound == round; };

    const InterfaceList interfaces = co_await PrinterDiscovery::lister().list();
    if (!current())
        co_return;
    // The prefix is worked out before the failure check, but a failed listing is reported first.
    const std::optional<QString> prefix = PrinterDiscovery::networkPrefix(interfaces);
    if (interfaces.failed()) {
        qCWarning(lcScreens).noquote() << "Network scan error: " + interfaces.error;
        m_toasts->showError(QStringLiteral("Error scanning network: ") + interfaces.error);
    } else if (!prefix) {
        m_toasts->showError(QStringLiteral("Could not identify local network. Connect to Wi-Fi."));
    } else {
        const quint16 port = PrinterDiscovery::sweepPort();
        // Each hit shows at once, in the order the probes connect.
        std::function<void(QString)> onHit = [current, self, port](QString host) {
            if (!current())
                return;
            self->m_foundPrinters.append({{QStringLiteral("name"), QStringLiteral("Network Printer (%1)").arg(host)},
                                          {QStringLiteral("address"), host},
                                          {QStringLiteral("port"), QString::number(port)}});
            self->refreshFound();
            emit self->changed();
        };
        // Waits for the whole sweep, with at most probeLimit probes, before the summary toast.
        co_await PrinterDiscovery::sweep(PrinterDiscovery::prober(), *prefix, port, PrinterDiscovery::probeLimit,
                                         std::move(onHit));
        if (!current())
            co_return;
        if (!m_foundPrinters.isEmpty())
            m_toasts->showSuccess(QStringLiteral("Found %1 network printer(s)!").arg(m_foundPrinters.size()));
        else
            m_toasts->showInfo(QStringLiteral("No network printers found on port %1.").arg(port));
    }
    m_isScanning = false;
    emit changed();
}
