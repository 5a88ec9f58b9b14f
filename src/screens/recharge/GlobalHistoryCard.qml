import QtQuick
import Tovix

// One earlier recharge of the typed number; a tap fills number and amount.
Rectangle {
    id: card

    property var entry
    signal tapped()

    readonly property color accent: "#FFFF6B35"

    height: body.implicitHeight + 24
    radius: 12
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.dark ? "#1FFFFFFF" : "#14000000"
    clip: true

    Rectangle {
        width: 4
        height: parent.height
        color: card.entry.barColor
    }

    Column {
        id: body
        x: 16
        y: 12
        width: card.width - 28
        spacing: 6

        Item {
            width: parent.width
            height: phone.implicitHeight
            Text {
                id: phone
                text: card.entry.phoneNo
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15 * TextScale.factor
                font.weight: Font.Bold
                color: Theme.bodyLarge.color
            }
            Text {
                anchors.right: parent.right
                text: card.entry.amountText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15 * TextScale.factor
                font.weight: Font.Bold
                color: card.accent
            }
        }
        Item {
            width: parent.width
            height: Math.max(detail.implicitHeight, pill.height)
            Text {
                id: detail
                width: parent.width - pill.width - 8
                anchors.verticalCenter: parent.verticalCenter
                text: card.entry.detail
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 11 * TextScale.factor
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
                color: card.entry.pillColor
                Text {
                    id: pillText
                    anchors.centerIn: parent
                    text: card.entry.status
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 9 * TextScale.factor
                    font.weight: Font.Bold
                    color: "white"
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
        Item {
            width: parent.width
            height: idText.implicitHeight
            Text {
                id: idText
                text: card.entry.idText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 10 * TextScale.factor
                color: Theme.hintColor
            }
            Text {
                anchors.right: parent.right
                text: "CLICK TO AUTO-FILL"
                font.family: Theme.fontFamily
                font.pixelSize: 8 * TextScale.factor
                font.weight: Font.Black
                color: card.accent
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }
}
