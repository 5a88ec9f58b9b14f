import QtQuick
import Tovix

// A card of the API page: a small caption, a box with its value, and a note under the box.
Item {
    id: card

    property string caption
    property string note
    default property alias boxContent: box.data
    property real boxHeight: 52

    implicitHeight: body.implicitHeight + 36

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
        id: body
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 12

        AppText {
            text: card.caption
            size: 12
            font.weight: Font.Bold
            font.letterSpacing: 1.1
            color: Theme.hintColor
        }
        Rectangle {
            id: box
            width: parent.width
            height: card.boxHeight
            radius: 12
            color: Theme.dark ? "#FF262626" : "#FFF5F5F7"
            border.width: 1
            border.color: Theme.dividerColor
        }
        AppText {
            width: parent.width
            wrapMode: Text.Wrap
            text: card.note
            size: 11
            color: Theme.hintColor
            lineHeight: 1.15
        }
    }
}
