import QtQuick
import Tovix

// One recharge of the earnings breakdown: the number, amount and operator at the left, the
// commission and the local time at the right. Rows share one card, with thin dividers.
Item {
    id: item

    property var row: ({})
    property bool first: false
    property bool last: false

    // Taller only when a narrow window wraps a figure.
    implicitHeight: Math.max(68, Math.max(lines.implicitHeight, figures.implicitHeight) + 24)
    height: implicitHeight

    // The card's rounded ends belong to the first and last rows.
    Rectangle {
        anchors.fill: parent
        radius: item.first || item.last ? 16 : 0
        color: Theme.cardColor
    }
    Rectangle {
        visible: item.first && !item.last
        anchors.bottom: parent.bottom
        width: parent.width
        height: 16
        color: Theme.cardColor
    }
    Rectangle {
        visible: item.last && !item.first
        width: parent.width
        height: 16
        color: Theme.cardColor
    }
    Rectangle {
        visible: !item.last
        x: 16
        width: parent.width - 32
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.dividerColor
    }

    Column {
        id: lines
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: figures.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        ServerText {
            objectName: "earningPhone"
            width: parent.width
            elide: Text.ElideRight
            text: item.row.phone || ""
            size: 14
            font.weight: Font.Bold
        }
        // The operator goes under the amount when both do not fit on one line.
        Flow {
            width: parent.width
            spacing: 6
            FitText {
                objectName: "earningAmount"
                width: Math.min(implicitWidth, parent.width)
                text: item.row.amount || ""
                size: 11
                color: Theme.bodySmall.color
            }
            Row {
                spacing: 6
                width: Math.min(implicitWidth, parent.width)
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 4
                    height: 4
                    radius: 2
                    color: Theme.hintColor
                }
                ServerText {
                    objectName: "earningProvider"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, item.width - 16 - 10 - figures.width - 10)
                    wrapMode: Text.Wrap
                    text: item.row.provider || ""
                    size: 11
                    color: Theme.bodySmall.color
                }
            }
        }
    }

    Column {
        id: figures
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        FitText {
            objectName: "earningProfit"
            anchors.right: parent.right
            width: Math.min(implicitWidth, item.width * 0.35)
            horizontalAlignment: Text.AlignRight
            text: item.row.profit || ""
            size: 14
            font.weight: Font.Bold
            color: Theme.success
        }
        AppText {
            objectName: "earningTime"
            anchors.right: parent.right
            text: item.row.time || ""
            size: 11
            color: Theme.hintColor
        }
    }
}
