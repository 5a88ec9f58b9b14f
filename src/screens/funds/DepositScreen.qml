import QtQuick
import Tovix

// "Add Funds": the fund-request form over DepositScreenState, then the six latest requests.
Rectangle {
    id: page

    property string screenName
    readonly property DepositScreenState depositState: deposit

    color: Theme.pageBackground

    DepositScreenState {
        id: deposit
    }

    SecondaryHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        title: "Add Funds"
        showBackButton: false
    }

    Flickable {
        id: scroller
        objectName: "depositScroller"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: form.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: form
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 8

            AppText {
                text: "Request Funds"
                size: 20
                font.weight: Font.Bold
            }
            Item { width: 1; height: 4 }

            FieldLabel { text: "Amount (Rs.)" }
            ControlledField {
                id: amountField
                objectName: "depositAmountField"
                width: parent.width
                controller: deposit.amountController
                placeholderText: "0.00"
                leftPadding: 16
                rightPadding: 16
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            Item { width: 1; height: 6 }

            FieldLabel { text: "Payment Method" }
            DepositDropdown {
                objectName: "methodDropdown"
                width: parent.width
                items: deposit.paymentMethods
                selectedIndex: deposit.paymentMethods.indexOf(deposit.selectedMethod)
                optionPrefix: "methodOption"
                onChosen: (text) => deposit.selectMethod(text)
            }
            Item { width: 1; height: 6 }

            FieldLabel { text: "Target Bank" }
            DepositDropdown {
                objectName: "bankDropdown"
                width: parent.width
                items: deposit.bankItems
                selectedIndex: deposit.selectedBankIndex
                hint: "Select Bank"
                optionPrefix: "bankOption"
                onChosen: (text) => deposit.selectBank(text)
            }
            Item { width: 1; height: 6 }

            FieldLabel {
                visible: deposit.showsReceiptBox
                text: "Payment Receipt (Optional)"
            }
            DepositReceiptBox {
                objectName: "receiptBox"
                visible: deposit.showsReceiptBox
                width: parent.width
                image: deposit.receiptImage
                onPick: deposit.pickImage()
                onClear: deposit.clearReceipt()
            }
            Item { width: 1; height: 10 }

            Rectangle {
                id: submitButton
                objectName: "submitRequestButton"
                width: parent.width
                height: 52
                radius: 12
                enabled: !deposit.submitBusy
                opacity: enabled ? 1 : 0.7
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.accent }
                    GradientStop { position: 1; color: Theme.accentDeep }
                }

                AppText {
                    anchors.centerIn: parent
                    visible: !deposit.submitBusy
                    text: "SUBMIT REQUEST"
                    size: 16
                    font.weight: Font.Bold
                    font.letterSpacing: 0.5
                    color: Theme.onAccent
                }
                Spinner {
                    objectName: "submitSpinner"
                    anchors.centerIn: parent
                    visible: deposit.submitBusy
                    size: 22
                    color: Theme.onAccent
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: submitButton.enabled
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        page.forceActiveFocus()
                        deposit.submit()
                    }
                }
            }
            Item { width: 1; height: 16 }

            AppText {
                text: "Recent Requests"
                size: 18
                font.weight: Font.Bold
            }

            Rectangle {
                objectName: "noRecentRequests"
                visible: !deposit.hasRecentRequests
                width: parent.width
                height: 72
                radius: 16
                color: Theme.cardColor
                border.width: 1
                border.color: Theme.hairline
                AppText {
                    anchors.centerIn: parent
                    text: "No recent requests"
                    color: Theme.hintColor
                }
            }

            Repeater {
                model: deposit.recentRequests
                delegate: FundRequestCard {
                    required property var modelData
                    width: form.width
                    row: modelData
                    onDeleteTapped: (id) => deposit.deleteRequest(id)
                    onThumbnailTapped: (link) => deposit.openReceipt(link)
                }
            }
        }
    }
}
