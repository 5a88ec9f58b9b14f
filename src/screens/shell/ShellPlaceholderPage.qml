import QtQuick
import Tovix

// Stands in for a page of the main shell that is not built yet: its header with the menu
// icon, and the page's name.
Rectangle {
    id: page

    property string screenName

    color: Theme.pageBackground

    SecondaryHeader {
        id: header
        width: parent.width
        title: page.screenName.replace(/Screen$/, "").replace(/([a-z])([A-Z])/g, "$1 $2")
    }

    ServerText {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: header.height / 2
        text: page.screenName
        size: 16
        color: Theme.hintColor
    }
}
