import QtQuick
import Tovix

// One side of the target row: picture, label and amount. When the amount does not fit beside
// the picture even at its smallest size, it takes the side's whole width under them, so a
// large figure stays on one line.
Item {
    id: figure

    property string icon
    property color iconColor
    property string label
    property string value
    property color valueColor
    property string valueName
    // The smallest size its texts may take.
    property real smallest: 10

    readonly property real beside: width - 44
    readonly property bool below: amount.implicitWidth * amount.minimumSize / amount.size > beside

    implicitHeight: Math.max(36, words.height) + (below ? 2 + amount.height : 0)

    Rectangle {
        id: picture
        y: (Math.max(36, words.height) - height) / 2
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
        id: words
        x: 44
        y: (Math.max(36, height) - height) / 2
        width: figure.beside
        spacing: 2
        FitText {
            width: parent.width
            text: figure.label
            size: 12
            minimumSize: Math.min(size, figure.smallest)
            color: Theme.hintColor
        }
        Item {
            id: besideSlot
            visible: !figure.below
            width: parent.width
            height: amount.height
        }
    }

    FitText {
        id: amount
        objectName: figure.valueName
        parent: figure.below ? figure : besideSlot
        y: figure.below ? Math.max(36, words.height) + 2 : 0
        width: figure.below ? figure.width : besideSlot.width
        text: figure.value
        size: 15
        minimumSize: figure.smallest
        font.weight: Font.Bold
        color: figure.valueColor
    }
}
