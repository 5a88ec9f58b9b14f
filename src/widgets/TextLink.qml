import QtQuick
import Tovix

// A text button in the accent colour.
Item {
    id: link
    property alias text: label.text
    property color color: Theme.accent
    signal clicked()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: Math.max(40, label.implicitHeight + 16)

    AppText {
        id: label
        anchors.centerIn: parent
        color: link.color
        opacity: area.pressed ? 0.6 : 1
        size: 14
        font.weight: Font.DemiBold
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: link.clicked()
    }
}
