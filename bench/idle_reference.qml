import QtQuick
import QtQuick.Controls

// The floor the idle cost is measured against: a bare Material window of the app's size with
// one text strip that moves 2 points every 50 ms, as the notice strip does.
ApplicationWindow {
    width: 400
    height: 820
    visible: true

    Rectangle {
        y: 120
        width: parent.width
        height: 44
        color: "#dc3545"
        clip: true

        Text {
            id: line
            anchors.verticalCenter: parent.verticalCenter
            color: "white"
            font.pixelSize: 13
            text: "Dialog reloads may be delayed by up to 10 minutes tonight.   New: Hutch data packages."
        }

        Timer {
            interval: 50
            repeat: true
            running: true
            onTriggered: line.x = line.x < -line.width ? parent.width : line.x - 2
        }
    }
}
