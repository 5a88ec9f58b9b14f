import QtQuick
import Tovix
import QtQuick.Controls.Material

// Stands in for a screen that is not built yet.
Rectangle {
    id: page
    property string screenName
    color: Material.theme === Material.Dark ? "#FF0F0F0F" : "#FFF5F5F5"

    Text {
        anchors.centerIn: parent
        text: page.screenName
        font.family: Theme.fontFamily
        font.pixelSize: 18
        color: Material.theme === Material.Dark ? "#FFF5F5F5" : "#FF212121"
    }
}
