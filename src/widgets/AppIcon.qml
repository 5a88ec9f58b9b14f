import QtQuick
import QtQuick.Window
import Tovix

// A line or fill icon from 24x24 path data (IconGlyphs), drawn as a picture: no icon font and
// no layer of its own, and every icon of one name and colour shares one texture.
Item {
    id: icon

    property string name
    property color color: "black"
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    Image {
        anchors.fill: parent
        readonly property real pixels: Math.ceil(icon.size * (Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1))
        sourceSize: Qt.size(pixels, pixels)
        source: IconGlyphs.source(icon.name, icon.color)
    }
}
