import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    id: window
    width: 400
    height: 820
    visible: true
    title: "Tovix"
    Material.accent: "#FF6B35"
    Material.primary: "#FF6B35"

    Label {
        anchors.centerIn: parent
        text: "Tovix"
        font.pixelSize: 28
        color: "#FF6B35"
    }
}
