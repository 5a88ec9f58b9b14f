import QtQuick
import Tovix

// "Verify Deposit": done(true) for CONFIRM, done(false) for CANCEL.
DialogFrame {
    id: dialog

    property real amount
    property string amountText
    property string method
    property string bank

    spacing: 12

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 40
        height: 4
        radius: 2
        color: Theme.grey
    }
    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Verify Deposit"
        size: 18
        font.weight: Font.Black
        color: Theme.dialog.titleColor
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 64
        height: 64
        radius: 32
        color: Theme.accentSoft
        AppIcon {
            anchors.centerIn: parent
            name: "wallet"
            size: 32
            color: Theme.accent
        }
    }
    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "DEPOSIT AMOUNT"
        size: 11
        font.weight: Font.ExtraBold
        font.letterSpacing: 1
        color: Theme.hintColor
    }
    Row {
        id: amountRow
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        readonly property real room: parent.width
        AppText {
            id: sign
            anchors.baseline: amountLabel.baseline
            text: "Rs."
            size: 20
            font.weight: Font.Bold
            color: Theme.accent
        }
        FitText {
            id: amountLabel
            objectName: "confirmDepositAmount"
            width: Math.min(implicitWidth, amountRow.room - sign.width - amountRow.spacing)
            text: dialog.amountText
            size: 34
            font.weight: Font.Black
            color: Theme.accent
        }
    }
    Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
    Rectangle {
        width: parent.width
        height: rows.implicitHeight + 24
        radius: 12
        color: Theme.codePanel
        Column {
            id: rows
            x: 14
            y: 12
            width: parent.width - 28
            spacing: 10
            // Each value beside its label, at the right, on more lines when long.
            Item {
                width: parent.width
                height: Math.max(methodLabel.height, methodValue.height)
                AppText { id: methodLabel; text: "Payment Method"; size: 13; color: Theme.hintColor }
                FitText {
                    id: methodValue
                    objectName: "confirmMethod"
                    x: methodLabel.width + 12
                    width: parent.width - x
                    horizontalAlignment: Text.AlignRight
                    text: dialog.method
                    size: 13
                    font.weight: Font.Bold
                }
            }
            Item {
                objectName: "confirmBankRow"
                visible: dialog.bank.length > 0
                width: parent.width
                height: Math.max(bankLabel.height, bankValue.height)
                AppText { id: bankLabel; text: "Target Bank"; size: 13; color: Theme.hintColor }
                ServerText {
                    id: bankValue
                    objectName: "confirmBank"
                    x: bankLabel.width + 12
                    width: parent.width - x
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                    text: dialog.bank
                    size: 13
                    font.weight: Font.Bold
                }
            }
        }
    }
    Item { width: 1; height: 4 }
    Row {
        width: parent.width
        spacing: 12
        Rectangle {
            objectName: "cancelDepositButton"
            width: (parent.width - 12) / 2
            height: 50
            radius: 14
            color: "transparent"
            border.width: 2
            border.color: Theme.dividerColor
            AppText {
                anchors.centerIn: parent
                text: "CANCEL"
                size: 14
                font.weight: Font.Bold
                color: Theme.dialog.contentColor
            }
            MouseArea { anchors.fill: parent; onClicked: dialog.done(false) }
        }
        Rectangle {
            objectName: "confirmDepositButton"
            width: (parent.width - 12) / 2
            height: 50
            radius: 14
            color: Theme.accent
            AppText {
                anchors.centerIn: parent
                text: "CONFIRM"
                size: 14
                font.weight: Font.Black
                color: Theme.onAccent
            }
            MouseArea { anchors.fill: parent; onClicked: dialog.done(true) }
        }
    }
}
