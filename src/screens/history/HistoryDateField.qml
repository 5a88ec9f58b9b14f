import QtQuick
import Tovix

// A date field of the history filter: its small label above a box the agent cannot type
// in, showing the picked day (or "Select Date") and a calendar icon. A tap asks for the date
// picker.
Column {
    id: field

    property string label
    property string text
    signal tapped()

    spacing: 6

    AppText {
        text: field.label
        size: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.8
        color: Theme.hintColor
    }

    Rectangle {
        objectName: field.objectName.length > 0 ? field.objectName + "Box" : ""
        width: field.width
        height: 48
        radius: Theme.field.radius
        color: Theme.field.fill
        border.width: Theme.field.borderWidth
        border.color: Theme.field.borderColor

        // The picked day, drawn smaller in a narrow box, or "Select Date" in the hint colour.
        FitText {
            objectName: field.objectName.length > 0 ? field.objectName + "Text" : ""
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.right: icon.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: field.text.length > 0 ? field.text : "Select Date"
            size: 13
            font.weight: field.text.length > 0 ? Font.Medium : Font.Normal
            color: field.text.length > 0 ? Theme.bodyMedium.color : Theme.hintColor
        }
        AppIcon {
            id: icon
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "calendar_today"
            size: 18
            color: Theme.accent
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: field.tapped()
        }
    }
}
