import QtQuick
import Tovix
import QtQuick.Controls.Material

// The card of the exit question, shared by the lock screen's question and ExitConfirmDialog.
Rectangle {
    id: card

    property color cardColor: "white"
    property color titleColor: "#FF212121"
    property color textColor: "#B3757575"
    property color stayBorderColor: "#1F000000"
    property color stayLabelColor: "#FFFF6B35"
    property color exitColor: "#FF1E232C"

    signal stay()
    signal exit()

    color: cardColor
    radius: 28
    implicitHeight: content.implicitHeight + 56

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 28

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80
            height: 80
            radius: 40
            color: "#1AEF5350"
            AppIcon {
                anchors.centerIn: parent
                name: "power"
                size: 42
                color: "#FFEF5350"
            }
        }

        Item { width: 1; height: 24 }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Exit Application?"
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.weight: Font.ExtraBold
            font.letterSpacing: -0.5
            color: card.titleColor
        }

        Item { width: 1; height: 12 }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Are you sure you want to close the Tovix dashboard?"
            font.family: Theme.fontFamily
            font.pixelSize: 14
            lineHeight: 1.5
            color: card.textColor
        }

        Item { width: 1; height: 32 }

        Row {
            width: parent.width
            spacing: 12

            Rectangle {
                objectName: "stayButton"
                width: (parent.width - 12) / 2
                height: 50
                radius: 16
                color: stayArea.pressed ? "#14FF6B35" : "transparent"
                border.width: 2
                border.color: card.stayBorderColor
                Text {
                    anchors.centerIn: parent
                    text: "STAY"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    font.letterSpacing: 0.5
                    color: card.stayLabelColor
                }
                MouseArea {
                    id: stayArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: card.stay()
                }
            }

            Rectangle {
                objectName: "exitButton"
                width: (parent.width - 12) / 2
                height: 50
                radius: 16
                color: exitArea.pressed ? Qt.lighter(card.exitColor, 1.3) : card.exitColor
                Text {
                    anchors.centerIn: parent
                    text: "EXIT"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.ExtraBold
                    font.letterSpacing: 1.2
                    color: "white"
                }
                MouseArea {
                    id: exitArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: card.exit()
                }
            }
        }
    }
}
