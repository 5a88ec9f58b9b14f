import QtQuick
import Tovix

// A services tile: the category's picture (logo, else its fallback picture, else the bolt),
// the separator or a gap, and the name in upper case.
Item {
    id: tile

    property var category: ({})
    property var look: ({})
    signal tapped()

    readonly property string logo: category.logo || ""
    readonly property string fallbackLink: category.fallbackIcon || ""

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: 14
        color: Qt.rgba(0, 0, 0, 0.05)
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.tileEdge
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 8

        IconBox {
            anchors.horizontalCenter: parent.horizontalCenter
            look: tile.look

            NetworkImage {
                objectName: "categoryImage"
                anchors.fill: parent
                visible: tile.logo.length > 0 || tile.fallbackLink.length > 0
                link: tile.logo.length > 0 ? tile.logo : tile.fallbackLink
                decodeSize: Qt.size(150, 150)
                placeholder: tile.logo.length > 0 ? "shimmer" : "empty"
                fallback: tile.logo.length > 0 && tile.fallbackLink.length > 0 ? fallbackPicture : bolt
            }
            Loader {
                anchors.fill: parent
                active: tile.logo.length === 0 && tile.fallbackLink.length === 0
                sourceComponent: bolt
            }
        }

        Item {
            width: 1
            height: tile.look.separator ? 8 : 10
        }
        Rectangle {
            objectName: "tileSeparator"
            visible: tile.look.separator === true
            anchors.horizontalCenter: parent.horizontalCenter
            width: tile.look.separatorWidth || 0
            height: tile.look.separatorThickness || 0
            color: tile.look.separatorColor || "transparent"
        }
        Item {
            visible: tile.look.separator === true
            width: 1
            height: 8
        }

        FitText {
            objectName: "categoryName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.category.upperName || ""
            size: 11
            font.weight: tile.look.fontWeight || Font.Bold
            color: Theme.bodyMedium.color
        }
    }

    Component {
        id: bolt
        Item {
            objectName: "boltIcon"
            AppIcon {
                anchors.centerIn: parent
                name: "bolt"
                size: tile.look.iconSize || 58
                color: Theme.accent
            }
        }
    }

    Component {
        id: fallbackPicture
        NetworkImage {
            link: tile.fallbackLink
            decodeSize: Qt.size(150, 150)
            placeholder: "empty"
            fallback: bolt
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }
}
