import QtQuick
import QtQuick.Shapes
import Tovix

// A small turning arc, drawn without shaders so it shows on every renderer. It turns only
// while it can be seen.
Item {
    id: spinner

    property real size: 24
    property color color: Theme.accent
    property real lineWidth: Math.max(2, size / 10)
    // Whether it may turn; it turns only while it can be seen as well.
    property bool running: true

    implicitWidth: size
    implicitHeight: size

    Shape {
        id: arc
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.size / 2
                centerY: spinner.size / 2
                radiusX: (spinner.size - spinner.lineWidth) / 2
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running && spinner.Seen.shown
        }
    }
}
