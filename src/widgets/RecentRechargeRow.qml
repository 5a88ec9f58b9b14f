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
        border.color: Theme.dark ? "#1FFFFFFF" : "#0F000000"
        clip: true

        Rectangle {
            objectName: "statusBar"
            width: 5
            height: parent.height
            color: card.row.bar || "#FFF44336"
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
            height: Math.max(phone.implicitHeight, amount.implicitHeight)
            Text {
                id: phone
                objectName: "rowPhone"
                width: parent.width - amount.implicitWidth - 8
                elide: Text.ElideRight
                text: card.row.phone || ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 14 * TextScale.factor
                font.weight: Font.Bold
                color: Theme.bodyMedium.color
            }
            Text {
                id: amount
                objectName: "rowAmount"
                anchors.right: parent.right
                text: card.row.amount || ""
                font.family: Theme.fontFamily
                font.pixelSize: 14 * TextScale.factor
                font.weight: Font.Bold
                color: Theme.bodyMedium.color
            }
        }

        Item {
            width: parent.width
            height: Math.max(date.implicitHeight, pill.implicitHeight)
            Text {
                id: date
                anchors.verticalCenter: parent.verticalCenter
                text: card.row.date || ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12 * TextScale.factor
                color: Theme.hintColor
            }
            StatusPill {
                id: pill
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                indicator: card.row.status || ({ kind: "static", label: "", color: "#FF9E9E9E" })
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.dividerColor
        }

        Item {
            width: parent.width
            height: balance.implicitHeight
            Text {
                id: balance
                objectName: "rowBalance"
                width: parent.width - jobId.implicitWidth - 8
                elide: Text.ElideRight
                text: card.row.balance || ""
                font.family: Theme.fontFamily
                font.pixelSize: 10 * TextScale.factor
                color: Theme.hintColor
            }
            Text {
                id: jobId
                anchors.right: parent.right
                text: card.row.id || ""
                font.family: Theme.fontFamily
                font.pixelSize: 10 * TextScale.factor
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
