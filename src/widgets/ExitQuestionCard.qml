import QtQuick
import Tovix
import QtQuick.Controls.Material

// The card of the exit question, shared by the lock screen's question and ExitConfirmDialog.
Rectangle {
    id: card

    // The exit dialog's colours; the lock screen's question gives its own.
    property color cardColor: Theme.cardColor
    property color titleColor: Theme.bodyMedium.color
    // The light theme's small text at 70 % and its hairline divider fade into white (2.7:1
    // and 1.3:1): there the medium-emphasis text and the outline instead.
    property color textColor: Theme.dark ? Theme.tint(Theme.bodySmall.color, 0.7) : Theme.textMedium
    property color stayBorderColor: Theme.dark ? Theme.dividerColor : Theme.scheme.outline
    property color stayLabelColor: Theme.accentText
    property color exitColor: Theme.inkButton
    // The dark fills of EXIT sit almost on the card's colour; an edge in the power icon's red
    // shows the button's shape there.
    property color exitBorderColor: Theme.dark ? Theme.danger : "transparent"

    signal stay()
    signal exit()

    color: cardColor
    radius: 28
    implicitHeight: content.implicitHeight + 56

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 28

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80
            height: 80
            radius: 40
            color: Theme.tint(Theme.danger, 0.1)
            AppIcon {
                anchors.centerIn: parent
                name: "power"
                size: 42
                color: Theme.danger
            }
        }

        Item { width: 1; height: 24 }

        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Exit Application?"
            size: 22
            font.weight: Font.ExtraBold
            font.letterSpacing: -0.5
            color: card.titleColor
        }

        Item { width: 1; height: 12 }

        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Are you sure you want to close the Tovix dashboard?"
            size: 14
            lineHeight: 1.5
            color: card.textColor
        }

        Item { width: 1; height: 32 }

        Row {
            width: parent.width
            spacing: 12

            Rectangle {
                objectName: "stayButton"
                width: (parent.width - 12) / 2
                height: 50
                radius: 16
                color: stayArea.pressed ? Theme.tint(Theme.accent, 0.08) : "transparent"
                border.width: 2
                border.color: card.stayBorderColor
                AppText {
                    anchors.centerIn: parent
                    text: "STAY"
                    size: 14
                    font.weight: Font.Bold
                    font.letterSpacing: 0.5
                    color: card.stayLabelColor
                }
                MouseArea {
                    id: stayArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: card.stay()
                }
            }

            Rectangle {
                objectName: "exitButton"
                width: (parent.width - 12) / 2
                height: 50
                radius: 16
                color: exitArea.pressed ? Qt.lighter(card.exitColor, 1.3) : card.exitColor
                border.width: card.exitBorderColor.a > 0 ? 2 : 0
                border.color: card.exitBorderColor
                AppText {
                    anchors.centerIn: parent
                    text: "EXIT"
                    size: 14
                    font.weight: Font.ExtraBold
                    font.letterSpacing: 1.2
                    color: "white"
                }
                MouseArea {
                    id: exitArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: card.exit()
                }
            }
        }
    }
}
