import QtQuick
import Tovix

// A day box of the earnings range: its small label above the chosen day, or "Select Date" in
// the hint colour when none is chosen. A tap asks for the date picker.
Rectangle {
    id: box

    property string label
    property string text
    signal tapped()

    height: 56
    radius: Theme.field.radius
    color: Theme.field.fill
    border.width: Theme.field.borderWidth
    border.color: Theme.field.borderColor

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: icon.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        AppText {
            text: box.label
            size: 10
            font.weight: Font.DemiBold
            font.letterSpacing: 0.8
            color: Theme.hintColor
        }
        FitText {
            objectName: box.objectName.length > 0 ? box.objectName + "Text" : ""
            width: parent.width
            text: box.text.length > 0 ? box.text : "Select Date"
            size: 13
            font.weight: box.text.length > 0 ? Font.DemiBold : Font.Normal
            color: box.text.length > 0 ? Theme.bodyMedium.color : Theme.hintColor
        }
    }
    AppIcon {
        id: icon
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        name: "calendar_today"
        size: 18
        color: Theme.accent
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: box.tapped()
    }
}
