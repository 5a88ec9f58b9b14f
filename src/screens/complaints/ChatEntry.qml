import QtQuick
import Tovix

// One entry of the complaint chat: a day separator when the day changes, then the bubble, the
// agent's own at the right in the accent, support's at the left.
Item {
    id: entry

    property var row: ({})
    // The widest a bubble may be: three quarters of the window.
    property real maxBubbleWidth: 300

    signal attachmentOpened(string link)

    readonly property bool own: row.own === true
    readonly property color bubbleColor: own ? Theme.accent : Theme.staffBubble
    readonly property color ink: own || Theme.dark ? "white" : Theme.black87
    readonly property real padding: 12

    implicitHeight: column.implicitHeight + 6

    Column {
        id: column
        width: parent.width
        spacing: 6

        Item {
            objectName: "daySeparator"
            visible: entry.row.separator === true
            width: parent.width
            height: visible ? separator.height + 8 : 0
            Rectangle {
                id: separator
                anchors.centerIn: parent
                width: dayText.implicitWidth + 20
                height: dayText.implicitHeight + 6
                radius: height / 2
                color: Theme.dark ? "#FF2A2A2A" : "#FFE4E4E4"
                AppText {
                    id: dayText
                    objectName: "daySeparatorText"
                    anchors.centerIn: parent
                    text: entry.row.separatorText || ""
                    size: 11
                    font.weight: Font.DemiBold
                    color: Theme.hintColor
                }
            }
        }

        Item {
            width: parent.width
            height: bubble.height

            Rectangle {
                id: bubble
                objectName: entry.own ? "ownBubble" : "staffBubble"
                readonly property real contentWidth: Math.max(attachmentView.visible ? attachmentView.implicitWidth : 0,
                                                              messageText.visible ? naturalText.implicitWidth : 0,
                                                              time.implicitWidth)
                x: entry.own ? parent.width - width - 12 : 12
                width: Math.min(entry.maxBubbleWidth, contentWidth + 2 * entry.padding)
                height: content.implicitHeight + 2 * entry.padding - 4
                radius: 16
                color: entry.bubbleColor

                // The message on one line, measured apart: the wrapped text's own implicit
                // width follows the width this bubble gives it, a binding loop.
                ServerText {
                    id: naturalText
                    visible: false
                    text: messageText.text
                    size: messageText.size
                }

                // Every corner rounded but the lower one on the speaker's side.
                Rectangle {
                    width: bubble.radius
                    height: bubble.radius
                    anchors.bottom: parent.bottom
                    anchors.right: entry.own ? parent.right : undefined
                    anchors.left: entry.own ? undefined : parent.left
                    color: entry.bubbleColor
                }

                Column {
                    id: content
                    x: entry.padding
                    y: entry.padding - 2
                    width: bubble.width - 2 * entry.padding
                    spacing: 6

                    BubbleAttachment {
                        id: attachmentView
                        visible: kind !== "none" && kind !== ""
                        kind: entry.row.attachment || "none"
                        link: entry.row.link || ""
                        fileName: entry.row.fileName || ""
                        own: entry.own
                        bubbleColor: entry.bubbleColor
                        maxWidth: entry.maxBubbleWidth - 2 * entry.padding
                        onOpened: (link) => entry.attachmentOpened(link)
                    }
                    ServerText {
                        id: messageText
                        objectName: "chatMessageText"
                        visible: (entry.row.text || "").length > 0
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: entry.row.text || ""
                        size: 14
                        color: entry.ink
                    }
                    AppText {
                        id: time
                        objectName: "chatMessageTime"
                        anchors.right: parent.right
                        text: entry.row.time || ""
                        size: 10
                        color: entry.own ? "#CCFFFFFF" : Theme.hintColor
                    }
                }
            }
        }
    }
}
