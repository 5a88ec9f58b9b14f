import QtQuick
import Tovix

// A small chip of the form: the text in its colour on a 10 % tint of it.
Rectangle {
    id: chip
    property string text
    property color tone: Theme.success
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: 6
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.1)
    ServerText {
        id: label
        anchors.centerIn: parent
        text: chip.text
        size: 10
        font.weight: Font.Bold
        color: chip.tone
    }
}
