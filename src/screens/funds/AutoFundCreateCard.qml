import QtQuick
import Tovix

// No code yet: the button that asks the back office for one.
Rectangle {
    id: card

    property bool busy: false

    signal create()

    implicitHeight: column.implicitHeight + 48
    radius: 20
    color: Theme.codePanel
    border.width: 1
    border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.5)

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 40
        spacing: 12

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "token"
            size: 40
            color: Theme.accent
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "NO CODE GENERATED"
            size: 13
            font.weight: Font.Bold
            font.letterSpacing: 1
            color: Theme.hintColor
        }
        Rectangle {
            id: button
            objectName: "createCodeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, label.implicitWidth + 48)
            height: 46
            radius: 12
            color: Theme.accent
            enabled: !card.busy
            opacity: enabled ? 1 : 0.75
            AppText {
                id: label
                anchors.centerIn: parent
                visible: !card.busy
                text: "CREATE AUTO FUND CODE"
                size: 14
                font.weight: Font.Bold
                color: Theme.onAccent
            }
            Spinner {
                objectName: "createCodeSpinner"
                anchors.centerIn: parent
                visible: card.busy
                size: 20
                color: Theme.onAccent
            }
            MouseArea {
                anchors.fill: parent
                enabled: button.enabled
                cursorShape: Qt.PointingHandCursor
                onClicked: card.create()
            }
        }
    }
}
