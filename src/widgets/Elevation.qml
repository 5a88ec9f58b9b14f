import QtQuick
import Tovix

// Material's elevation shadow under its parent, as pictures (SoftShadow): placed as a child
// at z -1 it lies below the parent on every renderer, where the style's own elevation is a
// shader effect that the software renderer leaves out.
Item {
    id: elevation

    property int level: 0
    // The parent's corners.
    property real radius: 0
    // The parent spans the window's height: no shadow corners above or below it.
    property bool fullHeight: false

    z: -1
    anchors.fill: parent
    visible: level > 0

    // Material Design's three shadows of each elevation, [offset, blur, spread] (the values
    // the style's own elevation effect uses), in the alphas 0.2, 0.14 and 0.12.
    readonly property var levels: [
        [[0, 0, 0], [0, 0, 0], [0, 0, 0]],
        [[1, 3, 0], [1, 1, 0], [2, 1, -1]],
        [[1, 5, 0], [2, 2, 0], [3, 1, -2]],
        [[1, 8, 0], [3, 4, 0], [3, 3, -2]],
        [[2, 4, -1], [4, 5, 0], [1, 10, 0]],
        [[3, 5, -1], [5, 8, 0], [1, 14, 0]],
        [[3, 5, -1], [6, 10, 0], [1, 18, 0]],
        [[4, 5, -2], [7, 10, 1], [2, 16, 1]],
        [[5, 5, -3], [8, 10, 1], [3, 14, 2]],
        [[5, 6, -3], [9, 12, 1], [3, 16, 2]],
        [[6, 6, -3], [10, 14, 1], [4, 18, 3]],
        [[6, 7, -4], [11, 15, 1], [4, 20, 3]],
        [[7, 8, -4], [12, 17, 2], [5, 22, 4]],
        [[7, 8, -4], [13, 19, 2], [5, 24, 4]],
        [[7, 9, -4], [14, 21, 2], [5, 26, 4]],
        [[8, 9, -5], [15, 22, 2], [6, 28, 5]],
        [[8, 10, -5], [16, 24, 2], [6, 30, 5]],
        [[8, 11, -5], [17, 26, 2], [6, 32, 5]],
        [[9, 11, -5], [18, 28, 2], [7, 34, 6]],
        [[9, 12, -6], [19, 29, 2], [7, 36, 6]],
        [[10, 13, -6], [20, 31, 3], [8, 38, 7]],
        [[10, 13, -6], [21, 33, 3], [8, 40, 7]],
        [[10, 14, -6], [22, 35, 3], [8, 42, 7]],
        [[11, 14, -7], [23, 36, 3], [9, 44, 8]],
        [[11, 15, -7], [24, 38, 3], [9, 46, 8]]
    ]
    readonly property var shadows: levels[Math.max(0, Math.min(level, levels.length - 1))]
    readonly property var alphas: [0.2, 0.14, 0.12]

    // Beyond the window's top and bottom when it spans the height.
    Item {
        id: frame
        anchors.fill: parent
        anchors.topMargin: elevation.fullHeight ? -100 : 0
        anchors.bottomMargin: elevation.fullHeight ? -100 : 0
    }

    Repeater {
        model: 3
        // Each is a glow that fades out over half its blur beyond the box grown by its spread.
        SoftShadow {
            required property int index
            readonly property real glow: elevation.shadows[index][1] / 2
            box: frame
            offsetY: elevation.shadows[index][0]
            grow: elevation.shadows[index][2] + glow / 2
            sigma: Math.max(0.5, glow / 4)
            cornerRadius: elevation.radius + 1.5 * glow
            color: Qt.rgba(0, 0, 0, elevation.alphas[index])
        }
    }
}
