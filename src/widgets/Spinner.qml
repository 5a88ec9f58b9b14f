import QtQuick
import QtQuick.Window
import Tovix

// A small turning arc, a picture turned on the motion clock, so it shows on every renderer and
// moves in the same steps as everything else on the page. It turns only while it can be seen.
Item {
    id: spinner

    property real size: 24
    property color color: Theme.accent
    property real lineWidth: Math.max(2, size / 10)
    // Whether it may turn; it turns only while it can be seen as well.
    property bool running: true

    implicitWidth: size
    implicitHeight: size

    Image {
        id: arc
        anchors.fill: parent
        readonly property real pixels: Math.ceil(spinner.size * (Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1))
        sourceSize: Qt.size(pixels, pixels)
        source: spinner.size > spinner.lineWidth ? IconGlyphs.arc(spinner.color, spinner.size, spinner.lineWidth, 270) : ""
        rotation: turn.value
    }

    SteppedAnimation {
        id: turn
        from: 0
        to: 360
        duration: 900
        loops: SteppedAnimation.Infinite
        running: spinner.running && spinner.Seen.shown
    }
}
