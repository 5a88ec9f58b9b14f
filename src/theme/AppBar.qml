import QtQuick
import QtQuick.Templates as T
import Tovix

// The themes' app bar: flat, title centred; leading and trailing slots for icons.
T.ToolBar {
    id: control

    property string title
    property alias leading: leadingRow.data
    property alias trailing: trailingRow.data

    implicitWidth: Math.max(implicitBackgroundWidth, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, contentHeight + topPadding + bottomPadding)
    leftPadding: 4
    rightPadding: 4

    background: Rectangle {
        implicitHeight: 56
        color: Theme.appBar.background
    }

    contentItem: Item {
        implicitHeight: 56
        Row {
            id: leadingRow
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        ServerText {
            anchors.centerIn: Theme.appBar.centerTitle ? parent : undefined
            anchors.left: Theme.appBar.centerTitle ? undefined : leadingRow.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - 2 * Math.max(leadingRow.width, trailingRow.width) - 16)
            text: control.title
            elide: Text.ElideRight
            size: Theme.appBar.titleFont.pixelSize
            font.weight: Theme.appBar.titleFont.weight
            color: Theme.appBar.titleColor
        }
        Row {
            id: trailingRow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
