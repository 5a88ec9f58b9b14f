import QtQuick
import Tovix

// Shown through DialogHost for an operator that is down: the reason and one "OK".
Item {
    id: dialog

    property string message
    signal done(var answer)

    implicitHeight: card.height

    Rectangle {
        id: card
        objectName: "connectionDownCard"
        width: parent.width
        height: column.implicitHeight + 48
        radius: 28
        color: Theme.cardColor

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16

            Row {
                spacing: 10
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "warning"
                    size: 28
                    color: Theme.red
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Connection Down"
                    size: 18
                    font.weight: Font.Bold
                    color: Theme.bodyMedium.color
                }
            }
            ServerText {
                objectName: "connectionDownText"
                width: parent.width
                wrapMode: Text.Wrap
                text: dialog.message
                font.pixelSize: 14 * TextScale.factor
                lineHeight: 1.3
                color: Theme.bodySmall.color
            }
            Item {
                width: parent.width
                height: ok.implicitHeight
                AppText {
                    id: ok
                    objectName: "connectionDownOk"
                    anchors.right: parent.right
                    text: "OK"
                    padding: 10
                    size: 14
                    font.weight: Font.Bold
                    color: Theme.red
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: dialog.done(true)
                    }
                }
            }
        }
    }
}
