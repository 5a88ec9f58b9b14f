import QtQuick
import Tovix

// The dashboard's header: the drawer's menu, "ADD FUNDS" and the agent's balance.
Item {
    id: header

    property string balanceText: "Rs. 0.00"
    // The system status area above the header; none on the desktop.
    property real topInset: 0

    signal addFunds()

    // Taller only when the balance, at its smallest, still takes two lines.
    implicitHeight: topInset + 40 + bar.height
    height: implicitHeight

    function openMenu() {
        for (let item = header.parent; item; item = item.parent) {
            if (typeof item.openDrawer === "function") {
                item.openDrawer()
                return
            }
        }
    }

    DiagonalGradient {
        anchors.fill: parent
        startColor: Theme.headerStart
        endColor: Theme.headerEnd
    }

    Item {
        id: bar
        x: 20
        y: header.topInset + 20
        width: header.width - 40
        height: Math.max(32, balance.height)

        Row {
            id: leading
            height: parent.height
            spacing: 12

            AppIcon {
                objectName: "balanceHeaderMenu"
                anchors.verticalCenter: parent.verticalCenter
                name: "menu"
                size: 28
                color: "white"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.PointingHandCursor
                    onClicked: header.openMenu()
                }
            }

            Rectangle {
                objectName: "addFundsPill"
                anchors.verticalCenter: parent.verticalCenter
                height: 30
                width: pillRow.width + 20
                radius: 15
                color: Theme.headerControl
                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "add_circle"
                        size: 16
                        color: "white"
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "ADD FUNDS"
                        size: 11
                        font.weight: Font.Bold
                        font.letterSpacing: 0.5
                        color: "white"
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: header.addFunds()
                }
            }
        }

        FitText {
            id: balance
            objectName: "balanceText"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - leading.width - 12)
            horizontalAlignment: Text.AlignRight
            minimumSize: 12
            text: header.balanceText
            size: 20
            font.weight: Font.Black
            color: "white"
        }
    }
}
