import QtQuick
import Tovix

// The card that groups a section's rows on the theme's card colour. Rows go in as children,
// top to bottom; each row after the first draws the thin divider above itself. The profile
// page uses it too.
Item {
    id: group

    default property alias rows: column.data

    implicitHeight: column.implicitHeight

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: card.radius
        color: Theme.shade
    }
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 16
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.hairline
        clip: true

        Column {
            id: column
            width: parent.width
        }
    }
}
