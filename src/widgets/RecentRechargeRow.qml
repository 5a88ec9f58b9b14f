import QtQuick
import Tovix

// One recent recharge: the status bar at the left, number and amount, time and status,
// then the balances and the job id in small print. `row` is the state's map.
Item {
    id: card

    property var row: ({})
    signal tapped()

    implicitHeight: content.implicitHeight + 24
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.05)
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 12
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.tileEdge
        clip: true

        Rectangle {
            objectName: "statusBar"
            width: 5
            height: parent.height
            color: StatusStyle.bar(card.row.status || "")
        }
    }

    Column {
        id: content
        x: 17
        y: 12
        width: card.width - 29
        spacing: 6

        Item {
            width: parent.width
            height: Math.max(phone.implicitHeight, amount.height)
            ServerText {
                id: phone
                objectName: "rowPhone"
                width: parent.width - amount.width - 8
                elide: Text.ElideRight
                text: card.row.phone || ""
                size: 14
                font.weight: Font.Bold
                color: Theme.bodyMedium.color
            }
            FitText {
                id: amount
                objectName: "rowAmount"
                anchors.right: parent.right
                width: Math.min(implicitWidth, parent.width * 0.5)
                horizontalAlignment: Text.AlignRight
                text: card.row.amount || ""
                size: 14
                font.weight: Font.Bold
                color: Theme.bodyMedium.color
            }
        }

        Item {
            width: parent.width
            height: Math.max(date.implicitHeight, pill.implicitHeight)
            ServerText {
                id: date
                anchors.verticalCenter: parent.verticalCenter
                text: card.row.date || ""
                size: 12
                color: Theme.hintColor
            }
            StatusPill {
                id: pill
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                status: card.row.status || ""
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.dividerColor
        }

        Item {
            width: parent.width
            height: Math.max(balance.height, jobId.implicitHeight)
            FitText {
                id: balance
                objectName: "rowBalance"
                width: Math.min(implicitWidth, parent.width - jobId.implicitWidth - 8)
                text: card.row.balance || ""
                size: 10
                color: Theme.hintColor
            }
            AppText {
                id: jobId
                anchors.right: parent.right
                text: card.row.id || ""
                size: 10
                color: Theme.hintColor
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }
}
