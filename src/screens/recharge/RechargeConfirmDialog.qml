import QtQuick
import Tovix

// "Verify Transaction": done(true) for PAY NOW, done(false) for GO BACK.
Rectangle {
    id: dialog

    property string number
    property string amountText
    property string providerName
    property string imageLink
    property string currency
    property string currencySign

    signal done(var answer)

    implicitHeight: content.implicitHeight + 48
    radius: 28
    color: Theme.dialog.background

    Column {
        id: content
        x: 24
        y: 16
        width: parent.width - 48
        spacing: 10

        Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 40; height: 4; radius: 2; color: "#FFBDBDBD" }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Verify Transaction"
            size: 18
            font.weight: Font.Black
            color: Theme.dialog.titleColor
        }
        Image {
            visible: dialog.imageLink.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            height: visible ? 50 : 0
            width: parent.width
            fillMode: Image.PreserveAspectFit
            source: dialog.imageLink.length > 0 ? NetworkImages.source(dialog.imageLink, NetworkImages.revision) : ""
        }
        ServerText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: dialog.providerName.toUpperCase()
            size: 12
            font.letterSpacing: 1
            color: Theme.hintColor
        }
        Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "RECHARGE AMOUNT"
            size: 11
            font.weight: Font.ExtraBold
            color: Qt.rgba(1, 0.42, 0.208, 0.8)
        }
        Row {
            id: amountRow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            readonly property real room: parent.width
            AppText {
                id: sign
                objectName: "confirmCurrencySign"
                anchors.baseline: amount.baseline
                text: dialog.currencySign
                size: 20
                font.weight: Font.Bold
                color: Theme.accent
            }
            FitText {
                id: amount
                objectName: "confirmAmount"
                width: Math.min(implicitWidth, amountRow.room - sign.width - amountRow.spacing)
                text: dialog.amountText
                size: 36
                font.weight: Font.Black
                color: Theme.accent
            }
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "TARGET NUMBER"
            size: 11
            font.weight: Font.ExtraBold
            color: Theme.hintColor
        }
        Rectangle {
            width: parent.width
            height: numberText.implicitHeight + 20
            radius: 12
            color: Theme.dark ? "#FF1A1A1A" : "#FFF5F5F5"
            ServerText {
                id: numberText
                objectName: "confirmNumber"
                anchors.centerIn: parent
                text: dialog.number
                size: 22
                font.weight: Font.Black
                font.letterSpacing: 1.5
                color: Theme.dialog.titleColor
            }
        }
        ServerText {
            objectName: "confirmNotice"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Amount will be debited in (" + dialog.currency + "). Please double-check the target number."
            size: 12
            color: Theme.dialog.contentColor
        }
        Item { width: 1; height: 4 }
        Row {
            width: parent.width
            spacing: 12
            Rectangle {
                objectName: "goBackButton"
                width: (parent.width - 12) / 2
                height: 50
                radius: 14
                color: "transparent"
                border.width: 2
                border.color: Theme.dividerColor
                AppText {
                    anchors.centerIn: parent
                    text: "GO BACK"
                    size: 14
                    font.weight: Font.Bold
                    color: Theme.dialog.contentColor
                }
                MouseArea { anchors.fill: parent; onClicked: dialog.done(false) }
            }
            Rectangle {
                objectName: "payNowButton"
                width: (parent.width - 12) / 2
                height: 50
                radius: 14
                color: Theme.accent
                AppText {
                    anchors.centerIn: parent
                    text: "PAY NOW"
                    size: 14
                    font.weight: Font.Black
                    color: "white"
                }
                MouseArea { anchors.fill: parent; onClicked: dialog.done(true) }
            }
        }
    }
}
