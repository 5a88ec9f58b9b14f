import QtQuick
import Tovix

// One permission on a rounded card: symbol, title and subtitle, "ACTIVE" or "ALLOW", and the
// detail text when expanded (a tap on the card).
Rectangle {
    id: card

    property string title
    property string subtitle
    property string detail
    property string symbol
    property bool granted: false
    property bool expanded: false
    signal allow()

    width: parent ? parent.width : 300
    implicitHeight: body.implicitHeight + 28
    radius: 16
    color: Theme.canvasColor
    border.width: 1
    border.color: granted ? Qt.rgba(0.298, 0.686, 0.314, 0.3) : Theme.dividerColor

    MouseArea {
        anchors.fill: parent
        onClicked: card.expanded = !card.expanded
    }

    Column {
        id: body
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 12

        Row {
            width: parent.width
            spacing: 12

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                radius: 22
                color: Qt.rgba((card.granted ? Theme.success : Theme.accent).r,
                               (card.granted ? Theme.success : Theme.accent).g,
                               (card.granted ? Theme.success : Theme.accent).b, 0.12)
                AppIcon {
                    anchors.centerIn: parent
                    name: card.symbol
                    size: 22
                    color: card.granted ? Theme.success : Theme.accent
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 44 - trailing.width - 24
                spacing: 2
                FitText {
                    width: parent.width
                    text: card.title
                    size: 15
                    font.weight: Font.DemiBold
                    color: Theme.bodyLarge.color
                }
                AppText {
                    width: parent.width
                    text: card.subtitle
                    wrapMode: Text.Wrap
                    size: 12
                    color: Theme.bodySmall.color
                }
            }

            Item {
                id: trailing
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(activeLabel.implicitWidth, allowButton.width)
                height: 32

                Rectangle {
                    id: activeLabel
                    objectName: "activeLabel"
                    visible: card.granted
                    anchors.centerIn: parent
                    implicitWidth: activeText.implicitWidth + 16
                    height: 24
                    radius: 12
                    color: Qt.rgba(0.298, 0.686, 0.314, 0.12)
                    AppText {
                        id: activeText
                        anchors.centerIn: parent
                        text: "ACTIVE"
                        size: 11
                        font.weight: Font.Bold
                        color: Theme.success
                    }
                }
                Rectangle {
                    id: allowButton
                    objectName: "allowButton"
                    visible: !card.granted
                    anchors.centerIn: parent
                    width: allowText.implicitWidth + 24
                    height: 32
                    radius: 8
                    color: allowArea.pressed ? Qt.darker(Theme.accent, 1.15) : Theme.accent
                    AppText {
                        id: allowText
                        anchors.centerIn: parent
                        text: "ALLOW"
                        size: 12
                        font.weight: Font.Bold
                        color: "white"
                    }
                    MouseArea {
                        id: allowArea
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: card.allow()
                    }
                }
            }
        }

        Row {
            visible: card.expanded
            width: parent.width
            spacing: 8
            AppIcon {
                name: "info_outline"
                size: 18
                color: Theme.bodySmall.color
            }
            AppText {
                width: parent.width - 26
                text: card.detail
                wrapMode: Text.Wrap
                size: 12
                color: Theme.bodySmall.color
            }
        }
    }
}
