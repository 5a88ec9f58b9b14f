import QtQuick
import QtQuick.Controls
import Tovix

// The update offer, shown through DialogHost. done("launch_store") for UPDATE NOW,
// done(undefined) for LATER.
Rectangle {
    id: dialog

    property string versionName
    property string releaseNotes
    property string updateType
    property string updateUrl
    property bool isForce: false

    signal done(var answer)

    readonly property color accent: "#FFFF6B35"

    implicitHeight: content.implicitHeight + 48
    radius: Theme.dialog.radius
    color: Theme.dialog.background

    Column {
        id: content
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 0

        Row {
            width: parent.width
            spacing: 14

            Rectangle {
                width: 48
                height: 48
                radius: 24
                color: Qt.rgba(1, 0.42, 0.208, 0.12)
                AppIcon {
                    anchors.centerIn: parent
                    name: "system_update"
                    size: 28
                    color: dialog.accent
                }
            }

            Column {
                width: parent.width - 62
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    text: "Update Available"
                    elide: Text.ElideRight
                    font: Theme.dialog.titleFont
                    color: Theme.dialog.titleColor
                }
                Text {
                    objectName: "updateVersionLine"
                    width: parent.width
                    text: "Version " + dialog.versionName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: dialog.accent
                }
            }
        }

        Item { width: 1; height: 20 }

        Text {
            text: "What's New"
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Bold
            color: Theme.dialog.titleColor
        }

        Item { width: 1; height: 8 }

        // Grows with the notes up to 120, then scrolls.
        Rectangle {
            width: parent.width
            height: Math.min(notes.implicitHeight + 24, 120)
            radius: 10
            color: Theme.dark ? "#FF1A1A1A" : "#FFF7F7F7"
            border.width: 1
            border.color: Theme.dark ? "#FF333333" : "#FFEEEEEE"
            clip: true

            Flickable {
                id: notesView
                objectName: "releaseNotesView"
                anchors.fill: parent
                anchors.margins: 12
                contentWidth: width
                contentHeight: notes.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: notesView.contentHeight > notesView.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                Text {
                    id: notes
                    objectName: "releaseNotes"
                    width: notesView.width
                    text: dialog.releaseNotes
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.dialog.contentFont
                    color: Theme.dialog.contentColor
                    lineHeight: 1.3
                }
            }
        }

        Item { width: 1; height: 24 }

        Row {
            id: buttons
            width: parent.width
            spacing: 12
            // LATER takes one share, UPDATE NOW two.
            readonly property real share: dialog.isForce ? width : (width - spacing) / 3

            Rectangle {
                objectName: "updateLaterButton"
                visible: !dialog.isForce
                width: buttons.share
                height: 48
                radius: 12
                color: "transparent"
                border.width: 1.5
                border.color: Theme.dark ? "#FF444444" : "#FFE0E0E0"
                Text {
                    anchors.centerIn: parent
                    text: "LATER"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.dark ? "#FFAAAAAA" : "#FF757575"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: dialog.done(undefined)
                }
            }

            AppButton {
                objectName: "updateNowButton"
                width: dialog.isForce ? buttons.width : buttons.share * 2
                height: 48
                topPadding: 0
                bottomPadding: 0
                text: "UPDATE NOW"
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Bold
                onClicked: dialog.done("launch_store")
            }
        }
    }
}
