import QtQuick
import Tovix

// The white back arrow of the complaint pages' app bars.
Item {
    id: arrow

    signal clicked()

    implicitWidth: 48
    implicitHeight: 48

    AppIcon {
        anchors.centerIn: parent
        name: "arrow_back"
        size: 24
        color: Theme.appBar.iconColor
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: arrow.clicked()
    }
}
