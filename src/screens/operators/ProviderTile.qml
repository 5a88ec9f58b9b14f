import QtQuick
import Tovix

// An operator tile: the logo (in its frame), the separator when on, the name in upper
// case; dimmed with a "DOWN" badge while the operator is down.
Item {
    id: tile

    property var provider: ({})
    property var look: ({})
    signal tapped()

    readonly property bool down: provider.isDown === true
    readonly property color brand: provider.color || "black"
    readonly property real iconSize: look.iconSize || 72

    opacity: down ? 0.45 : 1

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.04)
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.hairline
    }

    Column {
        id: bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 12
        spacing: 6

        Rectangle {
            objectName: "providerSeparator"
            visible: tile.look.separator === true
            anchors.horizontalCenter: parent.horizontalCenter
            width: tile.look.separatorWidth || 0
            height: tile.look.separatorThickness || 0
            color: tile.look.separatorColor || "transparent"
        }
        ServerText {
            objectName: "providerName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: tile.provider.upperName || ""
            size: 12
            font.weight: tile.look.fontWeight || Font.ExtraBold
            font.letterSpacing: 0.5
            color: Theme.bodyMedium.color
        }
    }

    // The logo, centred in the space left above the name.
    Item {
        anchors.top: parent.top
        anchors.bottom: bottom.top
        anchors.left: parent.left
        anchors.right: parent.right

        IconBox {
            objectName: "providerLogoBox"
            anchors.centerIn: parent
            look: tile.look
            scale: Math.min(1, parent.height / height, parent.width / width)

            NetworkImage {
                anchors.fill: parent
                visible: link.length > 0
                link: tile.provider.logo || ""
                decodeSize: Qt.size(200, 200)
                shimmerBase: Qt.rgba(tile.brand.r, tile.brand.g, tile.brand.b, 0.10)
                shimmerHighlight: Qt.rgba(tile.brand.r, tile.brand.g, tile.brand.b, 0.05)
                fallback: businessIcon
            }
            Loader {
                anchors.fill: parent
                active: (tile.provider.logo || "").length === 0
                sourceComponent: businessIcon
            }
        }
    }

    Rectangle {
        objectName: "downBadge"
        visible: tile.down
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 8
        anchors.rightMargin: 8
        width: downText.implicitWidth + 8
        height: downText.implicitHeight + 4
        radius: 4
        color: Theme.dangerDeep
        AppText {
            id: downText
            anchors.centerIn: parent
            text: "DOWN"
            size: 8
            font.weight: Font.Bold
            color: "white"
        }
    }

    Component {
        id: businessIcon
        Item {
            objectName: "businessIcon"
            AppIcon {
                anchors.centerIn: parent
                name: "business"
                size: tile.iconSize
                color: Qt.rgba(tile.brand.r, tile.brand.g, tile.brand.b, 0.3)
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }
}
