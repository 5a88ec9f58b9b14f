import QtQuick
import Tovix

// The square fingerprint control beside the sign-in buttons, tinted with the accent.
Rectangle {
    id: tile
    signal clicked()
    property bool active: true

    implicitWidth: 52
    implicitHeight: 52
    radius: 12
    color: Qt.rgba(1, 0.42, 0.21, area.pressed ? 0.22 : 0.12)
    border.width: 1
    border.color: Qt.rgba(1, 0.42, 0.21, 0.45)
    opacity: active ? 1 : 0.5

    AppIcon {
        anchors.centerIn: parent
        name: "fingerprint"
        size: 30
        color: Theme.accent
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: tile.active
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.clicked()
    }
}
