import QtQuick
import QtQuick.Window
import Tovix

// One recharge: the agent's internal figures first, then (CUSTOMER) the customer's receipt
// with PRINT, SHARE and CLOSE. Shown through DialogHost; answers nothing.
Item {
    id: dialog

    property var recharge
    // The dialog layer gives this dialog the window's width less 16 on each side.
    readonly property int sideInset: 16

    signal done(var answer)

    readonly property color bodyColor: Theme.bodyMedium.color
    readonly property color dashColor: Theme.dark ? Theme.dividerColor
                                                  : Qt.rgba(Theme.dividerColor.r, Theme.dividerColor.g,
                                                            Theme.dividerColor.b, Theme.dividerColor.a * 0.5)
    readonly property color closeColor: Theme.inkButton
    // The internal view's blue: the provider value and the CUSTOMER button.
    readonly property color detailBlue: Theme.detailBlue
    readonly property real availableHeight: (Window.height > 0 ? Window.height : 900) - 48

    implicitHeight: Math.min(view.contentHeight, availableHeight)

    RechargeDetailDialogState {
        id: detail
        objectName: "rechargeDetailState"
        recharge: dialog.recharge
        onCloseRequested: dialog.done(undefined)
    }

    Flickable {
        id: view
        anchors.fill: parent
        contentWidth: width
        contentHeight: detail.showInternalView ? internalView.height : customerView.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // The internal view.
        Rectangle {
            id: internalView
            objectName: "internalView"
            visible: detail.showInternalView
            width: view.width
            height: internalColumn.height + 40
            radius: 24
            color: Theme.cardColor

            Column {
                id: internalColumn
                x: 20
                y: 20
                width: parent.width - 40

                AppText {
                    text: "Internal Details"
                    color: dialog.bodyColor
                    size: 22
                    font.weight: Font.Bold
                    bottomPadding: 4
                }

                Repeater {
                    model: detail.internalRows
                    delegate: Column {
                        required property var modelData
                        required property int index
                        width: internalColumn.width

                        Item {
                            objectName: "detailRow" + index
                            width: parent.width
                            height: Math.max(rowLabel.height, rowValue.height) + 24
                            ServerText {
                                id: rowLabel
                                objectName: "label"
                                y: 12
                                text: modelData.label
                                color: Theme.hintColor
                                size: 14
                            }
                            ServerText {
                                id: rowValue
                                objectName: "value"
                                x: rowLabel.width + 16
                                y: 12
                                width: parent.width - x
                                text: modelData.value
                                horizontalAlignment: Text.AlignRight
                                wrapMode: Text.Wrap
                                color: modelData.isRed ? Theme.danger : modelData.isBlue ? dialog.detailBlue : dialog.bodyColor
                                size: (modelData.isSmall ? 11 : 14)
                                font.weight: modelData.isBoldValue ? Font.Bold : Font.Medium
                            }
                        }
                        DottedDivider {
                            width: parent.width
                            thickness: 1
                            dashWidth: 5
                            dashGap: 3
                            color: dialog.dashColor
                        }
                    }
                }

                Item { width: 1; height: 20 }

                // Three equal shares; on a narrow window two rows before a label is cut.
                ButtonRow {
                    id: internalButtons
                    width: parent.width
                    spacing: 8

                    DialogActionButton {
                        objectName: "customerButton"
                        text: "CUSTOMER"
                        iconName: "visibility"
                        borderColor: dialog.detailBlue
                        textColor: dialog.detailBlue
                        enabled: !detail.isRaisingComplaint
                        onClicked: detail.showCustomerView()
                    }
                    DialogActionButton {
                        objectName: "complaintButton"
                        text: detail.isRaisingComplaint ? "LOADING..." : "COMPLAINT"
                        iconName: "campaign"
                        busy: detail.isRaisingComplaint
                        fillColor: "#FFD4AF37"
                        enabled: !detail.isRaisingComplaint
                        onClicked: detail.raiseComplaint()
                    }
                    DialogActionButton {
                        objectName: detail.showInternalView ? "closeButton" : "internalCloseButton"
                        text: "CLOSE"
                        fillColor: dialog.closeColor
                        borderColor: Theme.inkButtonEdge
                        enabled: !detail.isRaisingComplaint
                        onClicked: dialog.done(undefined)
                    }
                }
            }
        }

        // The customer view: the receipt (what SHARE captures), then its buttons.
        Column {
            id: customerView
            objectName: "customerView"
            visible: !detail.showInternalView
            width: view.width

            Rectangle {
                id: receipt
                objectName: "receipt"
                width: parent.width
                height: receiptColumn.height + 48
                radius: 24
                color: Theme.cardColor

                // Square bottom corners.
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: parent.radius
                    color: parent.color
                }

                Column {
                    id: receiptColumn
                    x: 20
                    y: 28
                    width: parent.width - 40
                    spacing: 0

                    Rectangle {
                        objectName: "statusCircle"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 64
                        height: 64
                        radius: 32
                        // Work still under way takes its own colour from the status table.
                        color: detail.isSuccess ? Theme.success
                                                : detail.isProcessing ? StatusStyle.pill(detail.status, Theme.dark) : Theme.danger
                        AppIcon {
                            objectName: "statusIcon"
                            anchors.centerIn: parent
                            name: detail.isSuccess ? "check" : detail.isProcessing ? "hourglass_empty" : "close"
                            size: 36
                            color: "white"
                        }
                    }
                    Item { width: 1; height: 14 }
                    AppText {
                        objectName: "statusText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: detail.statusText
                        color: dialog.bodyColor
                        size: 20
                        font.weight: Font.Bold
                    }
                    Item { width: 1; height: 4 }
                    ServerText {
                        objectName: "timeText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: detail.timeText
                        color: Theme.hintColor
                        size: 13
                    }
                    Item { width: 1; height: 20 }

                    Rectangle {
                        width: parent.width
                        height: boxColumn.height + 32
                        radius: 16
                        color: Theme.dark ? Theme.pageBackground : "#FFF7F8F9"

                        Column {
                            id: boxColumn
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 8

                            Repeater {
                                model: detail.receiptRows
                                delegate: Item {
                                    required property var modelData
                                    required property int index
                                    objectName: "receiptRow" + index
                                    width: boxColumn.width
                                    height: Math.max(receiptLabel.height, receiptValue.height)
                                    AppText {
                                        id: receiptLabel
                                        objectName: "label"
                                        text: modelData.label
                                        color: Theme.hintColor
                                        size: 13
                                    }
                                    ServerText {
                                        id: receiptValue
                                        objectName: "value"
                                        x: receiptLabel.width + 8
                                        width: parent.width - x
                                        text: modelData.value
                                        horizontalAlignment: Text.AlignRight
                                        wrapMode: Text.Wrap
                                        color: dialog.bodyColor
                                        size: 13
                                        font.weight: modelData.isBold ? Font.Bold : Font.Medium
                                    }
                                }
                            }

                            Item {
                                width: parent.width
                                height: 33
                                Rectangle {
                                    y: 16
                                    width: parent.width
                                    height: 1
                                    color: Theme.dividerColor
                                }
                            }

                            // The amount goes under its label, still at the right, when both do not fit.
                            SplitLine {
                                width: parent.width
                                stackedAtRight: true
                                FitText {
                                    objectName: "amountPaidLabel"
                                    text: detail.amountPaidLabel
                                    color: dialog.bodyColor
                                    size: 16
                                    font.weight: Font.DemiBold
                                }
                                FitText {
                                    objectName: "faceAmount"
                                    horizontalAlignment: Text.AlignRight
                                    text: detail.faceAmount
                                    color: dialog.bodyColor
                                    size: 20
                                    font.weight: Font.ExtraBold
                                }
                            }
                        }
                    }

                    Item { width: 1; height: 16 }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Generated by Tovix Multi Recharge Services"
                        color: Theme.hintColor
                        size: 9
                    }
                    Item { width: 1; height: 10 }
                    AppLogo {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 40
                        height: 40
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: customerButtons.height + 24
                color: Theme.cardColor
                radius: 24
                // Square top corners: the strip continues the receipt.
                Rectangle {
                    width: parent.width
                    height: parent.radius
                    color: parent.color
                }

                // Shares of 4, 4 and 3; on a narrow window two rows before a label is cut.
                ButtonRow {
                    id: customerButtons
                    x: 20
                    y: 0
                    width: parent.width - 40
                    spacing: 8

                    DialogActionButton {
                        objectName: "printButton"
                        readonly property real share: 4
                        text: "PRINT"
                        iconName: "print"
                        fillColor: Theme.accent
                        busy: detail.isPrinting
                        onClicked: detail.print()
                    }
                    DialogActionButton {
                        objectName: "shareButton"
                        readonly property real share: 4
                        text: "SHARE"
                        iconName: "share"
                        fillColor: "#FF198754"
                        busy: detail.isSharing
                        onClicked: detail.shareReceipt(receipt)
                    }
                    DialogActionButton {
                        // Only the CLOSE of the view on show carries the name "closeButton".
                        objectName: detail.showInternalView ? "customerCloseButton" : "closeButton"
                        readonly property real share: 3
                        text: "CLOSE"
                        fillColor: dialog.closeColor
                        borderColor: Theme.inkButtonEdge
                        onClicked: dialog.done(undefined)
                    }
                }
            }
        }
    }
}
