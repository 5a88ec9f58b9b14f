import QtQuick
import Tovix

// One earlier recharge of the typed number; a tap fills number and amount.
Rectangle {
    id: card

    property var entry
    signal tapped()

    height: body.implicitHeight + 24
    radius: 12
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.edge
    clip: true

    Rectangle {
        width: 4
        height: parent.height
        color: StatusStyle.bar(card.entry.status)
    }

    Column {
        id: body
        x: 16
        y: 12
        width: card.width - 28
        spacing: 6

        Item {
            width: parent.width
            height: Math.max(phone.implicitHeight, amount.height)
            ServerText {
                id: phone
                width: Math.min(implicitWidth, parent.width - amount.width - 8)
                elide: Text.ElideRight
                text: card.entry.phoneNo
                size: 15
                font.weight: Font.Bold
                color: Theme.bodyLarge.color
            }
            FitText {
                id: amount
                anchors.right: parent.right
                width: Math.min(implicitWidth, parent.width * 0.5)
                horizontalAlignment: Text.AlignRight
                text: card.entry.amountText
                size: 15
                font.weight: Font.Bold
                color: Theme.accent
            }
        }
        Item {
            width: parent.width
            height: Math.max(detail.implicitHeight, pill.height)
            ServerText {
                id: detail
                width: parent.width - pill.width - 8
                anchors.verticalCenter: parent.verticalCenter
                text: card.entry.detail
                elide: Text.ElideRight
                size: 11
                color: Theme.hintColor
            }
            Rectangle {
                id: pill
                objectName: "statusPill"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: pillText.implicitWidth + 14
                height: pillText.implicitHeight + 6
                radius: height / 2
                color: StatusStyle.pill(card.entry.status, Theme.dark)
                ServerText {
                    id: pillText
                    anchors.centerIn: parent
                    text: StatusStyle.label(card.entry.status)
                    size: 9
                    font.weight: Font.Bold
                    color: "white"
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
        Item {
            width: parent.width
            height: idText.implicitHeight
            ServerText {
                id: idText
                text: card.entry.idText
                size: 10
                color: Theme.hintColor
            }
            AppText {
                anchors.right: parent.right
                text: "CLICK TO AUTO-FILL"
                size: 8
                font.weight: Font.Black
                color: Theme.accent
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }
}
