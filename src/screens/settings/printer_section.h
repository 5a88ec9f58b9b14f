#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "services/printing/printer_settings.h"
#include "utils/keyed_list_model.h"
#include "widgets/text_field_controller.h"

class BluetoothLink;
class ToastHub;

// The "Printer Configuration" section of the app settings: paper width, print line width,
// connection method, the printer's address and port, and the printers found by listing the
// paired Bluetooth devices or sweeping the local network. Every choice is stored at once.
class PrinterSectionState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the app settings")
    Q_PROPERTY(QString paperSize READ paperSize NOTIFY changed)
    Q_PROPERTY(QString connectionType READ connectionType NOTIFY changed)
    Q_PROPERTY(int widthBytes READ widthBytes NOTIFY changed)
    Q_PROPERTY(bool isDirect READ isDirect NOTIFY changed)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY changed)
    Q_PROPERTY(QVariantList paperChoices READ paperChoices CONSTANT)
    Q_PROPERTY(QVariantList connectionChoices READ connectionChoices CONSTANT)
    Q_PROPERTY(QVariantList widthChoices READ widthChoices NOTIFY changed)
    Q_PROPERTY(int paperIndex READ paperIndex NOTIFY changed)
    Q_PROPERTY(int connectionIndex READ connectionIndex NOTIFY changed)
    Q_PROPERTY(int widthIndex READ widthIndex NOTIFY changed)
    Q_PROPERTY(QString widthText READ widthText NOTIFY changed)
    // The printer block's texts for the method: title, scan button, address label and hint.
    Q_PROPERTY(QVariantMap method READ method NOTIFY changed)
    Q_PROPERTY(bool showsPort READ showsPort NOTIFY changed)
    Q_PROPERTY(TextFieldController *addressField READ addressField CONSTANT)
    Q_PROPERTY(TextFieldController *portField READ portField CONSTANT)
    Q_PROPERTY(KeyedListModel *found READ found CONSTANT)
public:
    explicit PrinterSectionState(QObject *parent = nullptr);
    // Where the printer keys are stored and the agent told: the page's stores and toast hub,
    // given once its context is known.
    void setPageParts(StorageService storage, ToastHub *toasts)
    {
        m_storage = std::move(storage);
        m_toasts = toasts;
    }

    QString paperSize() const { return m_paperSize; }
    QString connectionType() const { return m_connectionType; }
    int widthBytes() const { return m_widthBytes; }
    bool isDirect() const { return m_connectionType != PrinterSettings::spooler; }
    bool isScanning() const { return m_isScanning; }
    // Lists of {value, label}, in list order.
    static QVariantList paperChoices();
    static QVariantList connectionChoices();
    static QVariantList widthChoicesFor(const QString &paperSize);
    QVariantList widthChoices() const { return widthChoicesFor(m_paperSize); }
    int paperIndex() const;
    int connectionIndex() const;
    int widthIndex() const;
    // The shown width: its choice's label, or the dots and bytes of a width no choice has.
    QString widthText() const;
    static QVariantMap methodFor(const QString &connectionType);
    QVariantMap method() const { return methodFor(m_connectionType); }
    bool showsPort() const { return m_connectionType == PrinterSettings::directNetwork; }
    TextFieldController *addressField() const { return m_addressField; }
    TextFieldController *portField() const { return m_portField; }
    KeyedListModel *found() const { return m_found; }
    // The found printers as stored: "name", "address" and, from the network, "port".
    const QList<QVariantMap> &foundPrinters() const { return m_foundPrinters; }

    // The stored values, shown in one change (the page's load).
    void apply(const PrinterSettings &stored);

    // The lists' change handlers (an empty choice is ignored), a found printer's tap and the
    // scan button of the method shown; none awaited.
    Q_INVOKABLE void choosePaperSize(const QVariant &value);
    Q_INVOKABLE void chooseWidth(const QVariant &value);
    Q_INVOKABLE void chooseConnectionType(const QVariant &value);
    Q_INVOKABLE void selectPrinter(int row);
    Q_INVOKABLE void scan();

    QCoro::Task<void> runChoosePaperSize(QString value);
    QCoro::Task<void> runChooseWidth(int value);
    QCoro::Task<void> runChooseConnectionType(QString value);
    QCoro::Task<void> runSelectPrinter(QVariantMap entry);
    QCoro::Task<void> scanBluetoothPrinters();
    QCoro::Task<void> scanNetworkPrinters();

    // A port field's text as a port: a whole number, else 9100 (also when empty). A number is
    // given back as it is, inside the port range or not, and one too long for 64 bits as the
    // largest; storing decides.
    static qint64 portFromText(const QString &text);

    // The Bluetooth listing in use (not owned; nullptr restores the platform's).
    static void setBluetoothLink(BluetoothLink *link);

signals:
    void changed();

private:
    void addressEdited();
    void portEdited();
    QCoro::Task<void> storeAddress(QString address);
    // Stores the port of a field's text, or says why it is refused: a port outside 1 to 65535
    // is never wrapped to 16 bits.
    QCoro::Task<void> storePort(QString text);
    void setFieldText(TextFieldController *field, QString &known, const QString &text);
    void refreshFound();
    // A new scan round: scanning, the list emptied. Returns the round.
    int beginScan();
    void stopScan();

    StorageService m_storage;
    QPointer<ToastHub> m_toasts;
    QString m_paperSize = PrinterSettings::paper58;
    QString m_connectionType = PrinterSettings::spooler;
    int m_widthBytes = 48;
    bool m_isScanning = false;
    // Moves on with every scan and method change: a scan left behind drops what it finds.
    int m_scanRound = 0;
    TextFieldController *m_addressField = nullptr;
    TextFieldController *m_portField = nullptr;
    QString m_addressText; // the fields' texts as last seen, so only an edit is stored
    QString m_portText;
    KeyedListModel *m_found = nullptr;
    QList<QVariantMap> m_foundPrinters;
};
