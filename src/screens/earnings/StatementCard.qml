import QtQuick
import Tovix

// One line of the statement: the type and the amount (green when the balance went up, red
// otherwise), the description, the server's time and the reference, then the balances.
// `row` is the state's map.
Item {
    id: card

    property var row: ({})

    implicitHeight: content.implicitHeight + 28
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: 14
        color: Theme.shade
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.hairline
    }

    Column {
        id: content
        x: 16
        y: 14
        width: card.width - 32
        spacing: 6

        Item {
            width: parent.width
            height: Math.max(type.implicitHeight, amount.height)
            ServerText {
                id: type
                objectName: "statementType"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - amount.width - 10
                elide: Text.ElideRight
                text: card.row.type || ""
                size: 13
                font.weight: Font.Bold
                font.letterSpacing: 1.2
            }
            FitText {
                id: amount
                objectName: "statementAmount"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width * 0.55)
                horizontalAlignment: Text.AlignRight
                text: card.row.amount || ""
                size: 15
                font.weight: Font.Bold
                color: card.row.amountColor || Theme.danger
            }
        }

        ServerText {
            objectName: "statementDescription"
            width: parent.width
            wrapMode: Text.Wrap
            text: card.row.description || ""
            size: 13
            color: Theme.bodySmall.color
        }

        Item {
            width: parent.width
            height: Math.max(time.implicitHeight, ref.implicitHeight)
            ServerText {
                id: time
                objectName: "statementTime"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width * 0.55)
                elide: Text.ElideRight
                text: card.row.time || ""
                size: 11
                color: Theme.hintColor
            }
            ServerText {
                id: ref
                objectName: "statementRef"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - time.width - 10)
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                text: card.row.ref || ""
                size: 10
                color: Theme.hintColor
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.dividerColor
        }

        FitText {
            objectName: "statementBalance"
            width: parent.width
            text: card.row.balance || ""
            size: 11
            font.weight: Font.Medium
            color: Theme.bodySmall.color
        }
    }
}
