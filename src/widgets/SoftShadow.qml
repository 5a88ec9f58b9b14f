import QtQuick
import Tovix

// A soft shadow under `box` (a sibling placed before it, or its parent with the shadow at
// z -1): a blurred rounded box drawn once as a picture and stretched as a nine-patch, so every
// renderer draws it and a still page costs nothing for it.
BorderImage {
    id: shadow

    required property Item box
    property real cornerRadius: 0
    // The blur's standard deviation in pixels; a shader drop shadow of radius R is about
    // (R + 1) / 3.33.
    property real sigma: 4
    // The shadow's box is larger than `box` by this on every side (smaller when negative).
    property real grow: 0
    property real offsetX: 0
    property real offsetY: 0
    property color color: "#40000000"

    readonly property int margin: SoftShadows.reach(sigma)
    readonly property int boxWidth: Math.max(1, Math.round(box.width + 2 * grow))
    readonly property int boxHeight: Math.max(1, Math.round(box.height + 2 * grow))
    // The picture's own box, as SoftShadows clamps it; half of it, less the middle pixel, is
    // each corner.
    readonly property int pictureWidth: Math.min(boxWidth, 2 * (Math.ceil(cornerRadius) + margin) + 1) + 2 * margin
    readonly property int pictureHeight: Math.min(boxHeight, 2 * (Math.ceil(cornerRadius) + margin) + 1) + 2 * margin

    anchors.left: box.left
    anchors.right: box.right
    anchors.top: box.top
    anchors.bottom: box.bottom
    anchors.leftMargin: offsetX - grow - margin
    anchors.rightMargin: -offsetX - grow - margin
    anchors.topMargin: offsetY - grow - margin
    anchors.bottomMargin: -offsetY - grow - margin

    source: SoftShadows.source(boxWidth, boxHeight, cornerRadius, sigma, color)
    border.left: Math.floor(pictureWidth / 2)
    border.right: Math.floor(pictureWidth / 2)
    border.top: Math.floor(pictureHeight / 2)
    border.bottom: Math.floor(pictureHeight / 2)
    horizontalTileMode: BorderImage.Stretch
    verticalTileMode: BorderImage.Stretch
    smooth: true
}
