import QtQuick
import Tovix

// "Inbox": the broadcast notifications, as received, under pull-to-refresh.
Rectangle {
    id: page

    property string screenName
    readonly property alias pullToRefresh: pull

    color: Theme.pageBackground

    NotificationScreenState {
        id: inbox
    }

    SecondaryHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        title: "Inbox"
        showBackButton: true
        navigator: inbox.navigator
    }

    Item {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Spinner {
            objectName: "inboxSpinner"
            anchors.centerIn: parent
            visible: inbox.listState === "loading"
            size: 32
            color: Theme.accent
        }

        AppText {
            objectName: "inboxEmpty"
            anchors.centerIn: parent
            visible: inbox.listState === "empty"
            text: "No new notifications"
            size: 14
            color: Theme.hintColor
        }

        ListView {
            id: list
            objectName: "inboxList"
            anchors.fill: parent
            visible: inbox.listState === "list"
            topMargin: 12
            bottomMargin: 12
            spacing: 10
            clip: true
            boundsBehavior: Flickable.DragAndOvershootBounds
            model: inbox.rowModel

            delegate: Item {
                id: row
                required property var modelData
                required property int index
                objectName: "inboxRow" + index
                x: 16
                width: list.width - 32
                height: body.implicitHeight + 28

                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 2
                    anchors.bottomMargin: -2
                    radius: 12
                    color: Qt.rgba(0, 0, 0, 0.04)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: Theme.cardColor
                    border.width: 1
                    border.color: Theme.hairline
                }

                Rectangle {
                    id: bell
                    x: 14
                    y: 14
                    width: 36
                    height: 36
                    radius: 18
                    color: Theme.accentSoft
                    AppIcon {
                        anchors.centerIn: parent
                        name: "notifications"
                        size: 20
                        color: Theme.accent
                    }
                }

                Column {
                    id: body
                    x: bell.x + bell.width + 12
                    y: 14
                    width: row.width - x - 14
                    spacing: 6

                    ServerText {
                        objectName: "inboxMessage"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: row.modelData.message
                        font.pixelSize: 14 * TextScale.factor
                        color: Theme.bodyMedium.color
                    }
                    Item {
                        width: parent.width
                        height: Math.max(type.implicitHeight, time.implicitHeight)
                        ServerText {
                            id: type
                            objectName: "inboxType"
                            width: parent.width - time.implicitWidth - 8
                            elide: Text.ElideRight
                            text: row.modelData.type
                            font.pixelSize: 11 * TextScale.factor
                            font.weight: Font.Bold
                            color: Theme.accent
                        }
                        ServerText {
                            id: time
                            objectName: "inboxTime"
                            anchors.right: parent.right
                            text: row.modelData.time
                            font.pixelSize: 11 * TextScale.factor
                            color: Theme.hintColor
                        }
                    }
                }
            }
        }

        PullToRefresh {
            id: pull
            objectName: "inboxPull"
            anchors.fill: list
            flickable: list
            active: inbox.listState === "list"
            refreshing: inbox.refreshing
            onRefresh: inbox.refresh()
        }
    }
}
