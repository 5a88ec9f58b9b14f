import QtQuick
import Tovix

// The "Printer Configuration" card: paper width, print line width and connection method,
// and for a direct printer its block: the scan, the found printers and the address fields.
SettingsCardGroup {
    id: section

    property PrinterSectionState printer

    SettingChoiceRow {
        divider: false
        title: "Paper Width Size"
        subtitle: "Set paper roll width for receipt printing"
        iconName: "straighten"
        listName: "paperSizeList"
        choices: section.printer ? section.printer.paperChoices : []
        currentIndex: section.printer ? section.printer.paperIndex : -1
        onChosen: (value) => section.printer.choosePaperSize(value)
    }
    SettingChoiceRow {
        visible: section.printer && section.printer.isDirect
        title: "Print Line Width"
        subtitle: "Hardware horizontal print head dots"
        iconName: "print"
        listName: "lineWidthList"
        choices: section.printer ? section.printer.widthChoices : []
        currentIndex: section.printer ? section.printer.widthIndex : -1
        fallbackText: section.printer ? section.printer.widthText : ""
        onChosen: (value) => section.printer.chooseWidth(value)
    }
    SettingChoiceRow {
        title: "Connection Method"
        subtitle: "How the printer is connected to the app"
        iconName: section.printer && section.printer.connectionType === "direct_bluetooth" ? "bluetooth"
                : section.printer && section.printer.connectionType === "direct_network" ? "wifi" : "print"
        listName: "connectionMethodList"
        choices: section.printer ? section.printer.connectionChoices : []
        currentIndex: section.printer ? section.printer.connectionIndex : -1
        onChosen: (value) => section.printer.chooseConnectionType(value)
    }

    // The printer block of a direct method.
    Item {
        id: block
        objectName: "printerBlock"
        visible: section.printer && section.printer.isDirect
        width: parent.width
        implicitHeight: blockColumn.implicitHeight + 24

        Rectangle {
            x: 16
            width: parent.width - 32
            height: 1
            color: Theme.dividerColor
        }

        Column {
            id: blockColumn
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 12

            // The title keeps clear of the scan button: smaller, then on two lines.
            Item {
                width: parent.width
                height: Math.max(40, blockTitle.height)
                FitText {
                    id: blockTitle
                    objectName: "printerBlockTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - 8 - Math.max(scanButton.visible ? scanButton.width : 0, 36))
                    text: section.printer ? section.printer.method.title : ""
                    size: 14
                    font.weight: Font.Bold
                }
                Spinner {
                    objectName: "printerScanSpinner"
                    visible: section.printer && section.printer.isScanning
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    size: 20
                    color: Theme.accent
                }
                Item {
                    id: scanButton
                    objectName: "printerScanButton"
                    visible: section.printer && !section.printer.isScanning
                             && section.printer.method.scanLabel.length > 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: scanRow.implicitWidth + 16
                    height: 36
                    Row {
                        id: scanRow
                        anchors.centerIn: parent
                        spacing: 4
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "search"
                            size: 18
                            color: Theme.accent
                        }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: section.printer ? section.printer.method.scanLabel : ""
                            size: 13
                            font.weight: Font.DemiBold
                            color: Theme.accent
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: section.printer.scan()
                    }
                }
            }

            FoundPrinterList {
                objectName: "foundPrinters"
                visible: section.printer && section.printer.found.count > 0
                width: parent.width
                model: section.printer ? section.printer.found : null
                onPicked: (row) => section.printer.selectPrinter(row)
            }

            Row {
                width: parent.width
                spacing: 10
                readonly property real addressWidth: section.printer && section.printer.showsPort
                                                     ? (width - spacing) * 3 / 5 : width
                Column {
                    width: parent.addressWidth
                    spacing: 6
                    FieldLabel { text: section.printer ? section.printer.method.addressLabel : "" }
                    ControlledField {
                        objectName: "printerAddressField"
                        width: parent.width
                        controller: section.printer ? section.printer.addressField : null
                        placeholderText: section.printer ? section.printer.method.addressHint : ""
                        leftPadding: 14
                        rightPadding: 14
                        inputMethodHints: Qt.ImhNoPredictiveText
                        font.pixelSize: 15 * TextScale.factor
                        font.weight: Font.Normal
                    }
                }
                Column {
                    visible: section.printer && section.printer.showsPort
                    width: parent.width - parent.addressWidth - parent.spacing
                    spacing: 6
                    FieldLabel { text: "Port" }
                    ControlledField {
                        objectName: "printerPortField"
                        width: parent.width
                        controller: section.printer ? section.printer.portField : null
                        placeholderText: "9100"
                        leftPadding: 14
                        rightPadding: 14
                        inputMethodHints: Qt.ImhDigitsOnly
                        font.pixelSize: 15 * TextScale.factor
                        font.weight: Font.Normal
                    }
                }
            }
        }
    }
}
