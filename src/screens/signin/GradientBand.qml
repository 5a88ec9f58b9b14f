import QtQuick
import QtQuick.Window
import Tovix

// The orange band at the top of the sign-in pages: a diagonal gradient from 0xFFFF9248 (top
// left) to 0xFFFF5E3A (bottom right) with rounded lower corners.
Item {
    id: band
    property real cornerRadius: 32
    default property alias content: holder.data

    // A picture drawn once for each size, where a drawn shape would need a multisampled layer.
    Image {
        anchors.fill: parent
        readonly property real ratio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
        sourceSize: Qt.size(Math.ceil(band.width * ratio), Math.ceil(band.height * ratio))
        source: band.width > 0 && band.height > 0
                ? IconGlyphs.band(band.width, band.height, band.cornerRadius, Theme.brandStart, Theme.brandEnd) : ""
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
