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
                    color: Theme.accent
                }
            }

            Column {
                width: parent.width - 62
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                FitText {
                    width: parent.width
                    text: "Update Available"
                    size: Theme.dialog.titleFont.pixelSize
                    font.weight: Theme.dialog.titleFont.weight
                    color: Theme.dialog.titleColor
                }
                ServerText {
                    objectName: "updateVersionLine"
                    width: parent.width
                    text: "Version " + dialog.versionName
                    wrapMode: Text.Wrap
                    size: 14
                    font.weight: Font.DemiBold
                    color: Theme.accent
                }
            }
        }

        Item { width: 1; height: 20 }

        AppText {
            text: "What's New"
            size: 15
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
            border.color: Theme.card.borderColor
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

                ServerText {
                    id: notes
                    objectName: "releaseNotes"
                    width: notesView.width
                    text: dialog.releaseNotes
                    wrapMode: Text.Wrap
                    size: Theme.dialog.contentFont.pixelSize
                    color: Theme.dialog.contentColor
                    lineHeight: 1.3
                }
            }
        }

        Item { width: 1; height: 24 }

        // LATER takes one share, UPDATE NOW two; two rows before a label is cut.
        ButtonRow {
            id: buttons
            width: parent.width
            spacing: 12

            Rectangle {
                objectName: "updateLaterButton"
                visible: !dialog.isForce
                readonly property real neededWidth: laterLabel.implicitWidth * laterLabel.minimumSize / laterLabel.size + 16
                implicitHeight: 48
                radius: 12
                color: "transparent"
                border.width: 1.5
                border.color: Theme.dark ? "#FF444444" : "#FFE0E0E0"
                FitText {
                    id: laterLabel
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 16)
                    horizontalAlignment: Text.AlignHCenter
                    text: "LATER"
                    size: 14
                    font.weight: Font.DemiBold
                    color: Theme.dialog.contentColor
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: dialog.done(undefined)
                }
            }

            AppButton {
                objectName: "updateNowButton"
                readonly property real share: 2
                implicitHeight: 48
                topPadding: 0
                bottomPadding: 0
                text: "UPDATE NOW"
                font.family: Theme.fontFamily
                font.pixelSize: 14 * TextScale.factor
                font.weight: Font.Bold
                onClicked: dialog.done("launch_store")
            }
        }
    }
}
