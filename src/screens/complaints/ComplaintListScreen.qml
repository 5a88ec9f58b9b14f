import QtQuick
import Tovix

// Page 11, "Complaints": the agent's complaints, each opening its chat.
Rectangle {
    id: page

    property string screenName
    readonly property ComplaintListScreenState listState: complaints
    readonly property alias pullToRefresh: pull

    color: Theme.complaintListPage

    ComplaintListScreenState {
        id: complaints
    }

    AppBar {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        title: "Complaints"
        centerTitle: false
        titleFont: Qt.font({ family: Theme.appBar.titleFont.family, pixelSize: Theme.appBar.titleFont.pixelSize,
                             weight: Font.Bold })
        leading: BackArrow {
            objectName: "complaintListBack"
            onClicked: complaints.goBack()
        }
    }

    StateView {
        id: body
        objectName: "complaintList"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        mode: complaints.listState

        ListView {
            id: list
            objectName: "complaintRows"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.DragAndOvershootBounds
            flickableDirection: Flickable.VerticalFlick
            model: complaints.rows

            delegate: Item {
                id: row
                required property var modelData
                required property int index
                objectName: "complaintRow" + index
                width: list.width
                // Taller only when a narrow window wraps the operator and amount.
                height: Math.max(84, lines.implicitHeight + 24)

                Rectangle {
                    anchors.fill: parent
                    color: tap.pressed ? Theme.shade : "transparent"
                }

                // A headset on the accent's diagonal gradient; a turned circle keeps its shape.
                Rectangle {
                    id: avatar
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48
                    height: 48
                    radius: 24
                    // From the top left corner to the bottom right one.
                    rotation: 45
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.dark ? 0.8 : 1.0) }
                        GradientStop { position: 1; color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.dark ? 1.0 : 0.7) }
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        rotation: -45
                        name: "headset_mic"
                        size: 24
                        color: "white"
                    }
                }

                Column {
                    id: lines
                    x: avatar.x + avatar.width + 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - x - 16
                    spacing: 3

                    Item {
                        width: parent.width
                        height: phone.implicitHeight
                        ServerText {
                            id: phone
                            objectName: "complaintPhone"
                            width: parent.width - time.implicitWidth - 8
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: row.modelData.phone
                            size: 15
                            font.weight: Font.Bold
                        }
                        AppText {
                            id: time
                            objectName: "complaintTime"
                            anchors.right: parent.right
                            anchors.verticalCenter: phone.verticalCenter
                            text: row.modelData.time
                            size: 11
                            color: Theme.hintColor
                        }
                    }

                    Row {
                        id: lineRow
                        width: parent.width
                        spacing: 8
                        FitText {
                            objectName: "complaintLine"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, lineRow.width - pill.width - lineRow.spacing)
                            text: row.modelData.line
                            size: 12
                            font.weight: Font.DemiBold
                            color: Theme.accent
                        }
                        ComplaintStatusPill {
                            id: pill
                            objectName: "complaintStatus"
                            anchors.verticalCenter: parent.verticalCenter
                            status: row.modelData.status
                            tint: row.modelData.statusColor
                        }
                    }

                    ServerText {
                        objectName: "complaintMessage"
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: row.modelData.message
                        size: 13
                        font.italic: !row.modelData.hasMessage
                        color: Theme.hintColor
                    }
                }

                // Starts after the avatar.
                Rectangle {
                    x: avatar.x + avatar.width + 14
                    anchors.bottom: parent.bottom
                    width: row.width - x
                    height: 1
                    color: Theme.dividerColor
                    visible: row.index < list.count - 1
                }

                MouseArea {
                    id: tap
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: complaints.open(row.modelData.key)
                }
            }
        }

        PullToRefresh {
            id: pull
            objectName: "complaintPull"
            anchors.fill: list
            flickable: list
            active: complaints.listState === "list"
            refreshing: complaints.refreshing
            color: Theme.accent
            onRefresh: complaints.refresh()
        }
    }

    // Nothing to show: how a complaint is raised.
    Column {
        objectName: "complaintEmpty"
        visible: complaints.listState === "empty"
        anchors.centerIn: body
        width: Math.min(page.width - 64, 320)
        spacing: 12

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96
            height: 96
            radius: 48
            color: Theme.accentSoft
            AppIcon {
                anchors.centerIn: parent
                name: "chat_bubble"
                size: 44
                color: Theme.accent
            }
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "No complaints found"
            size: 18
            font.weight: Font.Bold
        }
        AppText {
            objectName: "complaintEmptyHint"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "If you have an issue with a recharge, go to your Activity History and click the COMPLAINT button on that transaction."
            size: 13
            color: Theme.hintColor
        }
    }
}
