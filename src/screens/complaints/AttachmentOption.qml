import QtQuick
import Tovix

// One source of the attachment sheet: a tinted circle with its icon and the label below. An
// option the platform does not have is drawn faint and takes no tap.
Item {
    id: option

    property string label
    property string icon
    property color tint
    property bool available: true

    signal chosen()

    implicitWidth: 88
    implicitHeight: column.implicitHeight
    enabled: available
    opacity: available ? 1 : 0.4

    Column {
        id: column
        width: parent.width
        spacing: 8

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60
            height: 60
            radius: 30
            color: Qt.rgba(option.tint.r, option.tint.g, option.tint.b, 0.15)
            AppIcon {
                anchors.centerIn: parent
                name: option.icon
                size: 28
                color: option.tint
            }
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: option.label
            size: 13
            font.weight: Font.DemiBold
        }
        AppText {
            objectName: option.objectName + "Unavailable"
            visible: !option.available
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Not available"
            size: 10
            color: Theme.hintColor
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: option.chosen()
    }
}
