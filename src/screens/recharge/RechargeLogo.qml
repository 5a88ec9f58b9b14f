import QtQuick
import Tovix

// The provider's logo in the recharge look: a plain box, or a container (circle or rounded
// square) 14 larger; a shimmering block while loading and the business icon without a picture.
Item {
    id: logo

    property var look
    property string link
    property color tone: "grey"

    readonly property real w: look.logoWidth
    readonly property real h: look.logoHeight
    readonly property bool framed: look.shape !== "none"

    width: framed ? w + 14 : w
    height: framed ? h + 14 : h

    Rectangle {
        anchors.fill: parent
        visible: logo.framed
        radius: look.shape === "circle" ? width / 2 : 12
        color: look.containerColor
        opacity: look.containerOpacity
    }

    Image {
        id: picture
        anchors.centerIn: parent
        width: logo.w
        height: logo.h
        visible: logo.link.length > 0 && status === Image.Ready
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        source: logo.link.length > 0 ? NetworkImages.source(logo.link, NetworkImages.revision) : ""
    }

    Rectangle {
        id: shimmer
        anchors.centerIn: parent
        width: logo.w
        height: logo.h
        radius: 8
        visible: logo.link.length > 0 && picture.status === Image.Loading
        color: "#FFE0E0E0"
        opacity: pulse.value
        SteppedAnimation {
            id: pulse
            from: 1
            to: 0.4
            duration: 700
            loops: SteppedAnimation.Infinite
            alternate: true
            running: shimmer.Seen.shown
        }
    }

    FormGlyph {
        anchors.centerIn: parent
        visible: logo.link.length === 0 || picture.status === Image.Error || picture.status === Image.Null
        name: "business"
        size: logo.h * 0.75
        color: Qt.rgba(logo.tone.r, logo.tone.g, logo.tone.b, 0.2)
    }
}
