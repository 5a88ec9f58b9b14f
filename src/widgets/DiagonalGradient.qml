import QtQuick

// A gradient from the top left to the bottom right corner, made of a rotated horizontal
// gradient so that it draws without shaders too (the software renderer).
Item {
    id: box

    property color startColor
    property color endColor

    clip: true

    Rectangle {
        readonly property real diagonal: Math.sqrt(box.width * box.width + box.height * box.height)
        anchors.centerIn: parent
        width: diagonal
        height: diagonal
        rotation: Math.atan2(box.height, box.width) * 180 / Math.PI
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: box.startColor }
            GradientStop { position: 1; color: box.endColor }
        }
    }
}
