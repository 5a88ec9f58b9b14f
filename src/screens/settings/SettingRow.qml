import QtQuick
import Tovix

// One row of a settings card: an icon in a tinted disc, the title over the subtitle, and
// what the row ends with (a switch, an arrow) at the right. A tap anywhere on it is clicked().
Item {
    id: row

    property string title
    property string subtitle
    property string iconName
    property color iconColor: Theme.accent
    property color titleColor: Theme.bodyMedium.color
    property bool divider: true
    property bool tappable: true
    default property alias trailing: trailingHolder.data

    signal clicked()

    width: parent ? parent.width : 0
    implicitHeight: Math.max(texts.implicitHeight, 40) + 28
    opacity: enabled ? 1 : 0.5

    Rectangle {
        anchors.fill: parent
        color: area.pressed ? Theme.shade : "transparent"
    }
    Rectangle {
        visible: row.divider
        x: 16
        width: parent.width - 32
        height: 1
        color: Theme.dividerColor
    }

    Rectangle {
        id: disc
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        radius: 12
        color: Qt.rgba(row.iconColor.r, row.iconColor.g, row.iconColor.b, 0.12)
        AppIcon {
            anchors.centerIn: parent
            name: row.iconName
            size: 22
            color: row.iconColor
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: row.tappable
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }

    Column {
        id: texts
        anchors.left: disc.right
        anchors.leftMargin: 14
        anchors.right: trailingHolder.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        AppText {
            width: parent.width
            text: row.title
            wrapMode: Text.Wrap
            size: 15
            font.weight: Font.DemiBold
            color: row.titleColor
        }
        AppText {
            width: parent.width
            visible: text.length > 0
            text: row.subtitle
            wrapMode: Text.Wrap
            size: 12
            color: Theme.hintColor
        }
    }

    Item {
        id: trailingHolder
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
