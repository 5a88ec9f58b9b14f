import QtQuick
import Tovix

// The pill of a job still running: spinner and label, fading between half and full
// opacity, 1 s each way, for as long as it can be seen. Badges, spinners and the notice strip
// all step on the motion clock, so a list of them draws no more frames than the strip alone.
Item {
    id: badge
    objectName: "processingBadge"

    property string label
    property color color: Theme.indigo

    implicitWidth: body.implicitWidth
    implicitHeight: body.implicitHeight

    // The soft glow of the pill's colour.
    Rectangle {
        anchors.fill: body
        anchors.margins: -3
        radius: height / 2
        color: Qt.rgba(badge.color.r, badge.color.g, badge.color.b, 0.3)
    }

    Rectangle {
        id: body
        implicitWidth: row.implicitWidth + 16
        implicitHeight: row.implicitHeight + 6
        radius: height / 2
        color: badge.color

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 4
            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                size: 9
                lineWidth: 1.5
                color: "white"
            }
            ServerText {
                anchors.verticalCenter: parent.verticalCenter
                text: badge.label.toUpperCase()
                size: 9
                font.weight: Font.Black
                color: "white"
            }
        }
    }

    opacity: pulse.value
    SteppedAnimation {
        id: pulse
        from: 0.5
        to: 1.0
        duration: 1000
        easing.type: Easing.InOutQuad
        loops: SteppedAnimation.Infinite
        alternate: true
        running: badge.Seen.shown
    }
}
