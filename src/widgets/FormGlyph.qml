import QtQuick
import QtQuick.Shapes
import Tovix

// A small icon: the icon font's glyph when the font is there, else a drawn path (a few of
// our own, then AppIcon's); nothing when neither has it.
Item {
    id: glyph

    property string fa      // the icon font's character
    property bool brand: false // `fa` is a character of the brands font, not Fork Awesome
    property string name    // the drawn icon
    property color color: "black"
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    readonly property string fontFamily: brand ? IconFont.brandFamily : IconFont.family
    readonly property bool useFont: fa.length > 0 && fontFamily.length > 0
    readonly property var paths: ({
        "apps": "M4 8h4V4H4v4zm6 12h4v-4h-4v4zm-6 0h4v-4H4v4zm0-6h4v-4H4v4zm6 0h4v-4h-4v4zm6-10v4h4V4h-4zm-6 4h4V4h-4v4zm6 6h4v-4h-4v4zm0 6h4v-4h-4v4z",
        "check": "M9 16.17L4.83 12l-1.42 1.41L9 19 21 7l-1.41-1.41z",
        "phone": "M6.62 10.79c1.44 2.83 3.76 5.14 6.59 6.59l2.2-2.2c.27-.27.67-.36 1.02-.24 1.12.37 2.33.57 3.57.57.55 0 1 .45 1 1V20c0 .55-.45 1-1 1-9.39 0-17-7.61-17-17 0-.55.45-1 1-1h3.5c.55 0 1 .45 1 1 0 1.25.2 2.45.57 3.57.11.35.03.74-.25 1.02l-2.2 2.2z",
        "business": "M12 7V3H2v18h20V7H12zM6 19H4v-2h2v2zm0-4H4v-2h2v2zm0-4H4V9h2v2zm0-4H4V5h2v2zm4 12H8v-2h2v2zm0-4H8v-2h2v2zm0-4H8V9h2v2zm0-4H8V5h2v2zm10 12h-8v-2h2v-2h-2v-2h2v-2h-2V9h8v10zm-2-8h-2v2h2v-2zm0 4h-2v2h2v-2z"
    })
    readonly property string ownPath: paths[name] !== undefined ? paths[name] : ""

    Text {
        anchors.centerIn: parent
        visible: glyph.useFont
        text: glyph.fa
        font.family: glyph.fontFamily
        font.pixelSize: glyph.size
        color: glyph.color
    }

    Shape {
        anchors.fill: parent
        visible: !glyph.useFont && glyph.ownPath.length > 0
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            scale: Qt.size(glyph.size / 24, glyph.size / 24)
            fillColor: glyph.color
            strokeColor: "transparent"
            PathSvg { path: glyph.ownPath }
        }
    }

    AppIcon {
        anchors.fill: parent
        visible: !glyph.useFont && glyph.ownPath.length === 0
        name: glyph.name
        size: glyph.size
        color: glyph.color
    }
}
