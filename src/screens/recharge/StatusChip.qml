import QtQuick
import Tovix

// A small chip of the form: the text in its colour on a 10 % tint of it.
Rectangle {
    id: chip
    property string text
    property color tone: "#FF4CAF50"
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: 6
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.1)
    Text {
        id: label
        anchors.centerIn: parent
        text: chip.text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 10 * TextScale.factor
        font.weight: Font.Bold
        color: chip.tone
    }
}
