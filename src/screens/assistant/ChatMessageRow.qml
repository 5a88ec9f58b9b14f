import QtQuick
import Tovix

// One message of the assistant chat: the agent's at the right in light green, the
// assistant's at the left in white after a round robot avatar. The lower corner on the row's
// own side is square. `markup` is the state's styled text, every server character escaped.
Item {
    id: row

    property bool own: false
    property string markup
    property string time

    readonly property real sideMargin: 16
    readonly property real avatarSpace: own ? 0 : avatar.width + 8
    // The bubble takes the width it needs, up to the rest of the row.
    readonly property real maxContent: width - 2 * sideMargin - avatarSpace - 24

    height: bubble.height

    Rectangle {
        id: avatar
        objectName: "chatAvatar"
        visible: !row.own
        x: row.sideMargin
        anchors.bottom: bubble.bottom
        width: 30
        height: 30
        radius: 15
        color: Theme.accent
        AppIcon {
            anchors.centerIn: parent
            name: "robot"
            size: 18
            color: "white"
        }
    }

    Item {
        id: bubble
        objectName: "chatBubble"
        x: row.own ? row.width - row.sideMargin - width : row.sideMargin + row.avatarSpace
        width: Math.max(message.width, stamp.implicitWidth) + 24
        height: content.implicitHeight + 16

        readonly property color fill: row.own ? Theme.chatOwnBubble : Theme.chatBotBubble

        // A faint shadow, without shaders.
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -1
            radius: 12
            color: Theme.shade
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: bubble.fill
        }
        // Squares the lower corner on the row's own side.
        Rectangle {
            width: 12
            height: 12
            x: row.own ? parent.width - width : 0
            y: parent.height - height
            color: bubble.fill
        }

        Column {
            id: content
            x: 12
            y: 8
            width: parent.width - 24
            spacing: 3

            AppText {
                id: message
                objectName: "chatMessageText"
                anchors.right: parent.right
                width: Math.min(implicitWidth, row.maxContent)
                wrapMode: Text.Wrap
                // Styled text built from escaped runs: only the bold marks are markup.
                textFormat: Text.StyledText
                text: row.markup
                size: 13
                color: row.own ? "#DD000000" : Theme.chatBotText
            }
            Row {
                id: stamp
                anchors.right: parent.right
                spacing: 4
                AppText {
                    objectName: "chatTime"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.time.length > 0
                    text: row.time
                    size: 10
                    color: row.own ? "#8A000000" : Qt.rgba(Theme.chatBotText.r, Theme.chatBotText.g,
                                                           Theme.chatBotText.b, 0.55)
                }
                AppIcon {
                    objectName: "chatDoubleTick"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.own
                    name: "done_all"
                    size: 14
                    color: Theme.blue
                }
            }
        }
    }
}
