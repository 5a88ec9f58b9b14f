import QtQuick
import Tovix

// The switch of a setting row, drawn with plain rectangles (so every renderer shows its knob).
// It shows `checked` and only reports a tap: what it shows is the page's to decide.
Item {
    id: toggle

    property bool checked: false
    signal clicked()

    implicitWidth: 46
    implicitHeight: 28

    Rectangle {
        id: track
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 18
        radius: height / 2
        color: toggle.checked ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
                              : (Theme.dark ? "#FF5A5A5A" : "#FFBDBDBD")
    }
    Rectangle {
        anchors.horizontalCenter: knob.horizontalCenter
        anchors.verticalCenter: knob.verticalCenter
        anchors.verticalCenterOffset: 1
        width: knob.width + 2
        height: knob.height + 2
        radius: width / 2
        color: Theme.shade
    }
    Rectangle {
        id: knob
        anchors.verticalCenter: parent.verticalCenter
        x: toggle.checked ? toggle.width - width : 0
        width: 26
        height: 26
        radius: 13
        color: toggle.checked ? Theme.accent : (Theme.dark ? "#FFBDBDBD" : "#FFFAFAFA")
        border.width: toggle.checked ? 0 : 1
        border.color: Theme.dark ? "#33000000" : "#22000000"
        Behavior on x { NumberAnimation { duration: 120 } }
    }
    MouseArea {
        anchors.fill: parent
        anchors.margins: -6
        cursorShape: Qt.PointingHandCursor
        onClicked: toggle.clicked()
    }
}
