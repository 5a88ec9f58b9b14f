import QtQuick
import QtQuick.Controls
import Tovix

// Page 12: the support chat of the active complaint, with its recharge, the messages by day
// and the input bar for text and pictures.
Rectangle {
    id: page

    property string screenName
    readonly property ComplaintChatScreenState chatState: chat
    readonly property alias messageList: list

    color: Theme.pageBackground

    ComplaintChatScreenState {
        id: chat
    }

    // Only while the list is on screen: 250 ms to its end, easing out.
    function scrollToEnd() {
        if (!list.visible || list.count === 0)
            return
        list.followEnd = true
        const from = list.contentY
        list.positionViewAtEnd()
        const to = list.contentY
        list.contentY = from
        scrollAnimation.from = from
        scrollAnimation.to = to
        scrollAnimation.restart()
    }

    function keepAtEnd() {
        if (list.followEnd && !scrollAnimation.running)
            list.positionViewAtEnd()
    }

    Connections {
        target: chat
        function onScrollToEndRequested() { Qt.callLater(page.scrollToEnd) }
    }

    AppBar {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        centerTitle: false
        title: chat.hasComplaint ? "" : "Complaint Chat"
        titleFont: Qt.font({ family: Theme.appBar.titleFont.family, pixelSize: Theme.appBar.titleFont.pixelSize,
                             weight: Font.Bold })
        leading: [
            BackArrow {
                objectName: "chatBack"
                onClicked: chat.goBack()
            },
            Column {
                visible: chat.hasComplaint
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, page.width - 72)
                spacing: 1
                ServerText {
                    objectName: "chatTitle"
                    width: parent.width
                    elide: Text.ElideRight
                    text: chat.title
                    size: 16
                    font.weight: Font.Bold
                    color: Theme.appBar.titleColor
                }
                AppText {
                    objectName: "chatComplaintId"
                    text: chat.complaintLine
                    size: 12
                    color: Theme.appBar.titleColor
                    opacity: 0.85
                }
            }
        ]
    }

    AppText {
        objectName: "chatNoComplaint"
        visible: !chat.hasComplaint
        anchors.centerIn: parent
        text: "No active complaint selected"
        size: 15
        color: Theme.hintColor
    }

    // The recharge complained about, with the complaint's live status.
    Rectangle {
        id: summary
        objectName: "chatSummary"
        visible: chat.hasComplaint
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 12
        height: visible ? summaryRow.implicitHeight + 24 : 0
        radius: 14
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.hairline

        Row {
            id: summaryRow
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24
            spacing: 12

            Rectangle {
                id: badge
                width: 40
                height: 40
                radius: 20
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.accentSoft
                AppIcon {
                    anchors.centerIn: parent
                    name: "receipt"
                    size: 20
                    color: Theme.accent
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: summaryRow.width - badge.width - headerPill.width - 2 * summaryRow.spacing
                spacing: 2
                FitText {
                    objectName: "chatRechargeLine"
                    width: parent.width
                    text: chat.rechargeLine
                    size: 14
                    font.weight: Font.Bold
                }
                FitText {
                    objectName: "chatOperatorLine"
                    width: parent.width
                    text: chat.operatorLine
                    size: 12
                    color: Theme.hintColor
                }
            }
            ComplaintStatusPill {
                id: headerPill
                objectName: "chatStatusPill"
                anchors.verticalCenter: parent.verticalCenter
                status: chat.status
                tint: chat.statusColor
                fillAlpha: 0.10
                borderAlpha: 0.30
                size: 10
                weight: Font.ExtraBold
            }
        }
    }

    StateView {
        id: body
        visible: chat.hasComplaint
        anchors.top: summary.bottom
        anchors.topMargin: 4
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: inputBar.top
        mode: chat.listState

        ListView {
            id: list
            objectName: "chatMessages"
            anchors.fill: parent
            clip: true
            topMargin: 8
            bottomMargin: 8
            spacing: 4
            boundsBehavior: Flickable.StopAtBounds
            model: chat.messages

            // After a scroll to the end the view stays there while pictures finish loading and
            // grow their bubbles, until the agent scrolls himself.
            property bool followEnd: false
            onMovementStarted: followEnd = false
            onContentHeightChanged: {
                if (followEnd && !scrollAnimation.running)
                    Qt.callLater(page.keepAtEnd)
            }

            delegate: ChatEntry {
                required property var modelData
                required property int index
                objectName: "chatEntry" + index
                width: list.width
                row: modelData
                maxBubbleWidth: (page.Window.width > 0 ? page.Window.width : page.width) * 0.75
                onAttachmentOpened: (link) => chat.openAttachment(link)
            }

            NumberAnimation {
                id: scrollAnimation
                objectName: "chatScrollAnimation"
                target: list
                property: "contentY"
                duration: 250
                easing.type: Easing.OutCubic
                // The end may have moved meanwhile (a picture loaded).
                onFinished: page.keepAtEnd()
            }
        }
    }

    // Kept above the on-screen keyboard.
    Rectangle {
        id: inputBar
        objectName: "chatInputBar"
        visible: chat.hasComplaint
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
        height: visible ? Math.max(fieldBox.height, 44) + 20 : 0
        color: Theme.cardColor

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.dividerColor
        }

        Item {
            id: attachButton
            objectName: "chatAttachButton"
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            enabled: chat.canSend
            opacity: enabled ? 1 : 0.4
            // Not over the sheet it opens.
            ToolTip.visible: attachHover.containsMouse && !chat.dialogShown
            ToolTip.delay: 500
            ToolTip.text: "Attach Image"
            AppIcon {
                anchors.centerIn: parent
                name: "attach_file"
                size: 24
                rotation: 45
                color: Theme.accent
            }
            MouseArea {
                id: attachHover
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: chat.sendAttachment()
            }
        }

        Rectangle {
            id: fieldBox
            anchors.left: attachButton.right
            anchors.right: sendButton.left
            anchors.leftMargin: 4
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            height: fieldFlick.height
            radius: 22
            color: Theme.field.fill
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? Theme.accent : Theme.field.borderColor

            FontMetrics {
                id: lines
                font: field.font
            }

            // From one line to four, then it scrolls.
            Flickable {
                id: fieldFlick
                anchors.left: parent.left
                anchors.right: parent.right
                height: Math.min(field.implicitHeight, lines.height * 4 + field.topPadding + field.bottomPadding)
                contentWidth: width
                contentHeight: field.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.VerticalFlick

                TextArea.flickable: TextArea {
                    id: field
                    objectName: "chatMessageField"
                    property bool syncing: false
                    enabled: chat.fieldEnabled
                    placeholderText: chat.fieldHint
                    placeholderTextColor: Theme.field.hintColor
                    wrapMode: TextArea.Wrap
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 11
                    bottomPadding: 11
                    font.family: Theme.fontFamily
                    font.pixelSize: 14 * TextScale.factor
                    color: Theme.bodyLarge.color
                    selectionColor: Theme.accent
                    background: null
                    onTextChanged: if (!syncing) chat.messageField.setValue(text, cursorPosition, cursorPosition)

                    Connections {
                        target: chat.messageField
                        function onChanged() {
                            if (field.text === chat.messageField.text)
                                return
                            field.syncing = true
                            field.text = chat.messageField.text
                            field.syncing = false
                        }
                    }
                }
            }
        }

        Rectangle {
            id: sendButton
            objectName: "chatSendButton"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: 22
            color: Theme.accent
            enabled: chat.canSend
            opacity: enabled ? 1 : 0.85

            Spinner {
                objectName: "chatSendSpinner"
                anchors.centerIn: parent
                visible: !chat.canSend
                size: 18
                color: "white"
            }
            AppIcon {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 2
                visible: chat.canSend
                name: "send"
                size: 20
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: chat.sendMessage()
            }
        }
    }
}
