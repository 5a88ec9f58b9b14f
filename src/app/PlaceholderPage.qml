import QtQuick
import Tovix
import QtQuick.Controls.Material

// Stands in for a screen that is not built yet.
Rectangle {
    id: page
    property string screenName
    color: Theme.pageBackground

    AppText {
        anchors.centerIn: parent
        text: page.screenName
        size: 18
        color: Theme.bodyMedium.color
    }
}
