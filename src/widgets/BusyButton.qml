import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovix

// A raised accent button that shows a small white spinner instead of its label while busy.
AppButton {
    id: control
    property bool busy: false
    property string label

    implicitHeight: 52
    text: busy ? "" : label
    enabled: !busy

    BusyIndicator {
        anchors.centerIn: parent
        visible: control.busy
        running: control.busy && control.Seen.shown
        implicitWidth: 24
        implicitHeight: 24
        padding: 0
        Material.accent: "white"
    }
}
