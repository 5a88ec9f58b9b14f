import QtQuick
import Tovix

// One fund request of the history: the green bank icon, amount and status badge, the local
// time, then the balances (when known) and the reference. `row` is the state's map. No tap.
Item {
    id: card

    property var row: ({})

    implicitHeight: content.implicitHeight + 24
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: 12
        color: Theme.shade
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.hairline
    }

    Column {
        id: content
        x: 14
        y: 12
        width: card.width - 28
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(bank.height, figures.implicitHeight)

            Rectangle {
                id: bank
                width: 40
                height: 40
                radius: 20
                anchors.verticalCenter: parent.verticalCenter
                color: Qt.rgba(Theme.success.r, Theme.success.g, Theme.success.b, 0.12)
                AppIcon {
                    anchors.centerIn: parent
                    name: "bank"
                    size: 22
                    color: Theme.success
                }
            }

            Column {
                id: figures
                anchors.left: bank.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                Item {
                    width: parent.width
                    height: Math.max(amount.height, badge.implicitHeight)
                    FitText {
                        id: amount
                        objectName: "fundAmount"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - badge.implicitWidth - 8)
                        text: card.row.amount || ""
                        size: 15
                        font.weight: Font.Bold
                    }
                    StatusBadge {
                        id: badge
                        objectName: "fundStatus"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        status: card.row.status || ""
                    }
                }
                // The server's text as it came when it does not read as a time.
                ServerText {
                    objectName: "fundTime"
                    text: card.row.time || ""
                    size: 12
                    color: Theme.grey
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.dividerColor
        }

        // The reference goes under the balance when both do not fit on one line.
        SplitLine {
            width: parent.width
            stackedAtRight: true
            FitText {
                objectName: "fundBalance"
                visible: text.length > 0
                text: card.row.balance || ""
                size: 10
                color: Theme.hintColor
            }
            FitText {
                objectName: "fundRef"
                horizontalAlignment: Text.AlignRight
                text: card.row.ref || ""
                size: 10
                font.weight: Font.DemiBold
                color: Theme.hintColor
            }
        }
    }
}
