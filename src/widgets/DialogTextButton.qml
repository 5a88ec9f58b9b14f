import QtQuick
import Tovix

// A dialog's text action ("CANCEL", "SAVE"...): the label in capitals, tapped anywhere in
// its padded area; a small spinner in place of the label while busy.
Item {
    id: button

    property string text
    property color color: Theme.accent
    property bool bold: false
    property bool busy: false

    signal clicked()

    implicitWidth: Math.max(64, label.implicitWidth + 24)
    implicitHeight: 40
    opacity: enabled ? 1 : 0.5

    AppText {
        id: label
        anchors.centerIn: parent
        visible: !button.busy
        text: button.text
        size: 14
        font.weight: button.bold ? Font.Bold : Font.DemiBold
        color: button.color
    }
    Spinner {
        anchors.centerIn: parent
        visible: button.busy
        size: 20
        color: button.color
    }
    MouseArea {
        anchors.fill: parent
        enabled: button.enabled && !button.busy
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
