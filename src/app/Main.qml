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

    property string configError

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 16

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tovix"
            font.pixelSize: 28
            color: "#FF6B35"
        }
        Label {
            width: parent.width
            visible: window.configError.length > 0
            text: window.configError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "#EF5350"
        }
    }
}
