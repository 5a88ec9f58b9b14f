import QtQuick
import Tovix

// The card that groups a section's rows on the theme's card colour, a hairline between rows.
Item {
    id: group

    default property alias content: column.data
    property alias spacing: column.spacing

    implicitHeight: column.implicitHeight + 8

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: 16
        color: Theme.shade
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.hairline
    }
    Column {
        id: column
        y: 4
        width: parent.width
    }
}
