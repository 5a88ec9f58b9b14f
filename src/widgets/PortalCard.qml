import QtQuick
import Qt5Compat.GraphicalEffects
import Tovix

// One board's portal on a desktop: the card whose button opens it in the browser.
Item {
    id: portal

    property int utilityType
    property color accent
    property string iconName
    property string title
    property string subtitle
    // Empty when the board's portal host is not configured.
    property string address
    readonly property bool configured: address.length > 0

    signal open()

    implicitHeight: card.height

    DropShadow {
        anchors.fill: card
        source: card
        verticalOffset: 2
        radius: 8
        samples: 17
        color: "#1A000000"
    }
    Rectangle {
        id: card
        width: parent.width
        height: column.implicitHeight + 56
        radius: 16
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.card.borderColor

        Column {
            id: column
            x: 24
            y: 28
            width: card.width - 48
            spacing: 0

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 80
                height: 80
                radius: 40
                color: Qt.rgba(portal.accent.r, portal.accent.g, portal.accent.b, 0.12)
                AppIcon {
                    anchors.centerIn: parent
                    name: portal.iconName
                    size: 40
                    color: portal.accent
                }
            }
            Item { width: 1; height: 20 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: portal.title
                font.family: Theme.fontFamily
                font.pixelSize: 18 * TextScale.factor
                font.weight: Font.Bold
                color: Theme.bodyMedium.color
            }
            Item { width: 1; height: 8 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: portal.subtitle
                font.family: Theme.fontFamily
                font.pixelSize: 14 * TextScale.factor
                color: "#FF9E9E9E"
            }
            Item { width: 1; height: 28 }

            Rectangle {
                objectName: "openPortalButton"
                visible: portal.configured
                width: parent.width
                height: 50
                radius: 12
                color: openArea.pressed ? Qt.darker("#FFFF6B35", 1.1) : "#FFFF6B35"
                Row {
                    anchors.centerIn: parent
                    spacing: 10
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "open_in_new"
                        size: 20
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Open Balance Portal in Browser"
                        font.family: Theme.fontFamily
                        font.pixelSize: 15 * TextScale.factor
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
                MouseArea {
                    id: openArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: portal.open()
                }
            }
            Text {
                objectName: "portalNotConfigured"
                visible: !portal.configured
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "This balance portal is not configured."
                font.family: Theme.fontFamily
                font.pixelSize: 14 * TextScale.factor
                color: Theme.hintColor
            }
        }
    }
}
