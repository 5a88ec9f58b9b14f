import QtQuick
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

    SoftShadow {
        box: card
        cornerRadius: card.radius
        offsetY: 2
        sigma: 2.7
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
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: portal.title
                size: 18
                font.weight: Font.Bold
                color: Theme.bodyMedium.color
            }
            Item { width: 1; height: 8 }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: portal.subtitle
                size: 14
                color: Theme.grey
            }
            Item { width: 1; height: 28 }

            Rectangle {
                objectName: "openPortalButton"
                visible: portal.configured
                width: parent.width
                height: 50
                radius: 12
                color: openArea.pressed ? Qt.darker(Theme.accent, 1.1) : Theme.accent
                Row {
                    anchors.centerIn: parent
                    spacing: 10
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "open_in_new"
                        size: 20
                        color: "white"
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Open Balance Portal in Browser"
                        size: 15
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
            AppText {
                objectName: "portalNotConfigured"
                visible: !portal.configured
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "This balance portal is not configured."
                size: 14
                color: Theme.hintColor
            }
        }
    }
}
