import QtQuick
import Tovix

// A complaint's status: the word in its colour, on that colour faintly, with a thin border of
// it. The list and the chat header draw it with their own strengths.
Rectangle {
    id: pill

    property string status // upper case
    property color tint: Theme.grey
    property real fillAlpha: 0.12
    property real borderAlpha: 0.4
    property real size: 9
    property int weight: Font.Bold

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 4
    radius: 6
    color: Qt.rgba(tint.r, tint.g, tint.b, fillAlpha)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, borderAlpha)

    ServerText {
        id: label
        objectName: "complaintStatusText"
        anchors.centerIn: parent
        text: pill.status
        size: pill.size
        font.weight: pill.weight
        font.letterSpacing: 0.5
        color: pill.tint
    }
}
