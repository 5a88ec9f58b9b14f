import QtQuick
import Tovix

// The (s + 14) square around a grid tile's picture: nothing for "none", a circle for
// "circle", otherwise a square with corners of 12, in the look's container colour.
Item {
    id: box

    property var look: ({})
    default property alias content: holder.data

    readonly property real iconSize: look.iconSize || 58
    readonly property string shape: look.shape || "none"

    width: iconSize + 14
    height: iconSize + 14

    Rectangle {
        objectName: "iconBoxBackground"
        anchors.fill: parent
        visible: box.shape !== "none"
        radius: box.shape === "circle" ? width / 2 : 12
        color: box.look.containerColor || "transparent"
        opacity: box.look.containerOpacity !== undefined ? box.look.containerOpacity : 1
    }

    Item {
        id: holder
        anchors.centerIn: parent
        width: box.iconSize
        height: box.iconSize
    }
}
