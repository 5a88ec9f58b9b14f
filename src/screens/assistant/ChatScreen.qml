import QtQuick
import Tovix

// "AI Assistant" (page 8 and "/chat"): the conversation, the typing line and the input bar;
// the header's menu clears the conversation.
Rectangle {
    id: page

    property string screenName
    readonly property ChatScreenState chatState: chat
    property bool menuOpen: false

    color: Theme.pageBackground

    ChatScreenState {
        id: chat
        onScrollToEnd: page.scrollToEnd()
    }

    // Animated while the list is on screen; a page of the shell kept out of view jumps there,
    // so it shows the latest messages when it is brought up.
    function scrollToEnd() {
        if (list.count === 0)
            return
        scrollAnimation.stop()
        const from = list.contentY
        list.positionViewAtEnd()
        const to = list.contentY
        if (!page.visible || !list.visible || Math.abs(to - from) < 0.5)
            return
        list.contentY = from
        scrollAnimation.from = from
        scrollAnimation.to = to
        scrollAnimation.start()
    }

    SecondaryHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        title: "AI Assistant"
        showBackButton: false

        Item {
            objectName: "chatMenuButton"
            width: 32
            height: 32
            AppIcon {
                anchors.centerIn: parent
                name: "more_vert"
                size: 24
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: page.menuOpen = !page.menuOpen
            }
        }
    }

    StateView {
        id: messagesView
        objectName: "chatMessages"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: typingLine.top
        mode: chat.listMode

        ListView {
            id: list
            objectName: "chatList"
            anchors.fill: parent
            clip: true
            spacing: 10
            // Spacers rather than margins: the view's end then takes them in.
            header: Item { width: 1; height: 12 }
            footer: Item { width: 1; height: 8 }
            boundsBehavior: Flickable.StopAtBounds
            model: chat.messages

            NumberAnimation {
                id: scrollAnimation
                target: list
                property: "contentY"
                duration: 300
                // An ease-out curve.
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
            }

            delegate: ChatMessageRow {
                required property var modelData
                required property int index
                objectName: "chatRow" + index
                width: list.width
                own: modelData.own
                markup: modelData.markup
                time: modelData.time
            }
        }
    }

    // "Tovix is typing..." while an answer is awaited.
    Item {
        id: typingLine
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: inputBar.top
        height: chat.aiTyping ? typingBox.height + 12 : 0
        visible: chat.aiTyping

        Rectangle {
            id: typingBox
            objectName: "typingLine"
            x: 16
            y: 4
            width: typingRow.implicitWidth + 24
            height: typingRow.implicitHeight + 14
            radius: 12
            // White in both themes, unlike the dark theme's assistant bubbles.
            color: "white"
            border.width: 1
            border.color: Theme.hairline

            Row {
                id: typingRow
                anchors.centerIn: parent
                spacing: 8
                Spinner {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 14
                    color: Theme.accent
                    running: typingLine.visible
                }
                AppText {
                    objectName: "typingText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Tovix is typing..."
                    size: 12
                    font.italic: true
                    color: Theme.black87
                }
            }
        }
    }

    // The input bar along the bottom edge.
    Rectangle {
        id: inputBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 72
        color: Theme.cardColor

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.dividerColor
        }

        AppTextField {
            id: input
            objectName: "chatInput"
            anchors.left: parent.left
            anchors.right: sendButton.left
            anchors.leftMargin: 12
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            placeholderText: "Type a message"
            EnterKey.type: Qt.EnterKeySend
            onTextEdited: chat.input.setValue(text, cursorPosition, cursorPosition)
            onAccepted: chat.handleSend()

            Connections {
                target: chat.input
                function onChanged() {
                    if (input.text !== chat.input.text)
                        input.text = chat.input.text
                }
            }
        }

        Rectangle {
            id: sendButton
            objectName: "chatSendButton"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            radius: 24
            color: Theme.chatSend

            AppIcon {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 2
                name: "send"
                size: 22
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: chat.handleSend()
            }
        }
    }

    // The header's menu: one entry; a tap anywhere else closes it.
    Item {
        objectName: "chatMenu"
        anchors.fill: parent
        z: 3
        visible: page.menuOpen

        MouseArea {
            anchors.fill: parent
            onClicked: page.menuOpen = false
        }
        Rectangle {
            x: parent.width - width - 12
            y: header.height - 16
            width: menuRow.implicitWidth + 40
            height: 48
            radius: 8
            color: Theme.cardColor
            border.width: 1
            border.color: Theme.hairline

            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 3
                anchors.bottomMargin: -3
                z: -1
                radius: parent.radius
                color: Theme.shade
            }
            Row {
                id: menuRow
                anchors.verticalCenter: parent.verticalCenter
                x: 20
                spacing: 12
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "delete_sweep"
                    size: 20
                    color: Theme.danger
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Clear Chat"
                    size: 14
                }
            }
            MouseArea {
                objectName: "clearChatEntry"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    page.menuOpen = false
                    chat.chooseMenuEntry("clear")
                }
            }
        }
    }

    // The notice at the bottom, for as long as the state keeps it.
    Rectangle {
        objectName: "chatNotice"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        z: 4
        visible: chat.notice.length > 0
        height: noticeText.implicitHeight + 28
        radius: 6
        color: Theme.dark ? "#FFE0E0E0" : "#FF323232"

        AppText {
            id: noticeText
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 32
            wrapMode: Text.Wrap
            text: chat.notice
            size: 14
            color: Theme.dark ? "#DD000000" : "white"
        }
    }
}
