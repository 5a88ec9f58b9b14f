import QtQuick
import Tovix

// The attachment part of a chat bubble: an upload under way, a picture, a voice message, an
// audio file or any other file by its name. A tap opens the attachment's address.
Item {
    id: attachment

    property string kind // "uploading", "image", "voice", "audio" or "file"
    property string link
    property string fileName
    property bool own: false
    // The bubble's colour, which the picture's corners take.
    property color bubbleColor
    property real maxWidth: 200

    signal opened(string link)

    readonly property bool chip: kind === "voice" || kind === "audio" || kind === "file"

    implicitWidth: loader.item ? loader.item.implicitWidth : 0
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    Loader {
        id: loader
        sourceComponent: attachment.kind === "uploading" ? uploading
                       : attachment.kind === "image" ? picture
                       : attachment.chip ? fileChip : null
    }

    Component {
        id: uploading
        Rectangle {
            objectName: "attachmentUploading"
            implicitWidth: uploadRow.implicitWidth + 20
            implicitHeight: uploadRow.implicitHeight + 16
            radius: 8
            color: "#26000000"
            Row {
                id: uploadRow
                anchors.centerIn: parent
                spacing: 8
                Spinner {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 14
                    color: "white"
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Uploading attachment..."
                    size: 12
                    color: "white"
                }
            }
        }
    }

    Component {
        id: picture
        Item {
            id: frame
            objectName: "attachmentImage"
            readonly property bool ready: image.image.status === Image.Ready
            implicitWidth: image.failed ? 48 : ready ? Math.min(200, attachment.maxWidth) : 100
            implicitHeight: image.failed ? 48 : ready ? 180 : 100

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: Theme.grey
                opacity: 0.35
                visible: !frame.ready
            }
            NetworkImage {
                id: image
                anchors.fill: parent
                link: attachment.link
                fillMode: Image.PreserveAspectCrop
                decodeSize: Qt.size(400, 360)
                placeholder: "spinner"
                spinnerColor: Theme.accent
                clip: true
                fallback: Component {
                    Item {
                        AppIcon {
                            objectName: "attachmentBroken"
                            anchors.centerIn: parent
                            name: "broken_image"
                            size: 32
                            color: attachment.own ? "white" : Theme.hintColor
                        }
                    }
                }
            }
            RoundedCorners {
                anchors.fill: parent
                visible: frame.ready
                ringColor: attachment.bubbleColor
                cornerRadius: 10
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: attachment.opened(attachment.link)
            }
        }
    }

    Component {
        id: fileChip
        Rectangle {
            objectName: attachment.kind === "voice" ? "attachmentVoice"
                      : attachment.kind === "audio" ? "attachmentAudio" : "attachmentFile"
            readonly property color ink: attachment.own ? "white" : Theme.bodyMedium.color
            implicitWidth: Math.min(attachment.maxWidth, icon.width + label.implicitWidth + 32)
            implicitHeight: Math.max(icon.height, label.implicitHeight) + 16
            radius: 10
            color: attachment.own ? "#1F000000" : Theme.staffChip

            AppIcon {
                id: icon
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                name: attachment.kind === "voice" ? "mic" : attachment.kind === "audio" ? "music_note" : "description"
                size: 22
                color: attachment.own ? "white" : Theme.accent
            }
            ServerText {
                id: label
                objectName: "attachmentLabel"
                x: icon.x + icon.width + 8
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - 10
                elide: Text.ElideRight
                maximumLineCount: 1
                text: attachment.kind === "voice" ? "Play Voice Message"
                    : attachment.kind === "audio" ? "Play Audio File" : attachment.fileName
                size: 13
                font.underline: true
                color: parent.ink
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: attachment.opened(attachment.link)
            }
        }
    }
}
