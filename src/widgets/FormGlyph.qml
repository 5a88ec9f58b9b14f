import QtQuick
import Tovix

// A small icon: the icon font's glyph when the font is there, else the drawn icon of `name`;
// nothing when neither has it.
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

    Text {
        anchors.centerIn: parent
        visible: glyph.useFont
        text: glyph.fa
        font.family: glyph.fontFamily
        font.pixelSize: glyph.size
        color: glyph.color
    }

    AppIcon {
        anchors.fill: parent
        visible: !glyph.useFont
        name: glyph.name
        size: glyph.size
        color: glyph.color
    }
}
