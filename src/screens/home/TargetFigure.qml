import QtQuick
import Tovix

// One side of the target row: picture, label and amount.
Row {
    id: figure

    property string icon
    property color iconColor
    property string label
    property string value
    property color valueColor
    property string valueName

    spacing: 8

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 10
        color: Qt.rgba(figure.iconColor.r, figure.iconColor.g, figure.iconColor.b, 0.12)
        AppIcon {
            anchors.centerIn: parent
            name: figure.icon
            size: 22
            color: figure.iconColor
        }
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: figure.width - 44
        spacing: 2
        AppText {
            width: parent.width
            elide: Text.ElideRight
            text: figure.label
            size: 12
            color: Theme.hintColor
        }
        FitText {
            objectName: figure.valueName
            width: parent.width
            text: figure.value
            size: 15
            font.weight: Font.Bold
            color: figure.valueColor
        }
    }
}
