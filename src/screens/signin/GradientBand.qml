import QtQuick
import QtQuick.Shapes
import Tovix

// The orange band at the top of the sign-in pages: a diagonal gradient from 0xFFFF9248 (top
// left) to 0xFFFF5E3A (bottom right) with rounded lower corners.
Item {
    id: band
    property real cornerRadius: 32
    default property alias content: holder.data

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: band.width; y2: band.height
                GradientStop { position: 0; color: Theme.brandStart }
                GradientStop { position: 1; color: Theme.brandEnd }
            }
            startX: 0; startY: 0
            PathLine { x: band.width; y: 0 }
            PathLine { x: band.width; y: band.height - band.cornerRadius }
            PathArc { x: band.width - band.cornerRadius; y: band.height; radiusX: band.cornerRadius; radiusY: band.cornerRadius }
            PathLine { x: band.cornerRadius; y: band.height }
            PathArc { x: 0; y: band.height - band.cornerRadius; radiusX: band.cornerRadius; radiusY: band.cornerRadius }
            PathLine { x: 0; y: 0 }
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
