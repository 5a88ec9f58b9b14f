import QtQuick
import Tovix

// One recent fund request: the receipt thumbnail, amount and status, method and bank with
// the server's time, the balance line, and for a pending request its delete icon.
Rectangle {
    id: card

    property var row: ({})
    readonly property bool hasThumbnail: row.thumbnail !== undefined && row.thumbnail.length > 0

    signal deleteTapped(var id)
    signal thumbnailTapped(string link)

    objectName: "fundCard:" + row.id
    implicitHeight: layout.implicitHeight + 32
    radius: 16
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.hairline

    Row {
        id: layout
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        Rectangle {
            id: thumb
            objectName: "fundThumbnail:" + card.row.id
            visible: card.hasThumbnail
            width: 55
            height: 55
            radius: 8
            color: Theme.dividerColor
            clip: true

            NetworkImage {
                anchors.fill: parent
                link: card.hasThumbnail ? card.row.thumbnail : ""
                fillMode: Image.PreserveAspectCrop
                decodeSize: Qt.size(110, 110)
                placeholder: "empty"
                fallback: Component {
                    Item {
                        AppIcon {
                            anchors.centerIn: parent
                            name: "error_outline"
                            size: 22
                            color: Theme.danger
                        }
                    }
                }
            }
            // The clip is square: the ring in the card's colour rounds the picture.
            RoundedCorners {
                anchors.fill: parent
                ringColor: card.color
                cornerRadius: thumb.radius
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: card.thumbnailTapped(card.row.thumbnail)
            }
        }

        Column {
            id: lines
            width: layout.width - (thumb.visible ? thumb.width + layout.spacing : 0)
            spacing: 6

            Item {
                width: parent.width
                height: Math.max(amount.height, badge.implicitHeight)
                FitText {
                    id: amount
                    objectName: "fundAmount"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - badge.width - 8)
                    text: card.row.amount
                    size: 16
                    font.weight: Font.Bold
                }
                StatusBadge {
                    id: badge
                    objectName: "fundStatus"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    status: card.row.status
                }
            }

            Item {
                width: parent.width
                height: Math.max(method.implicitHeight, time.implicitHeight)
                ServerText {
                    id: method
                    objectName: "fundMethod"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - time.implicitWidth - 8
                    elide: Text.ElideRight
                    text: card.row.methodLine
                    size: 13
                    color: Theme.bodySmall.color
                }
                AppText {
                    id: time
                    objectName: "fundTime"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.row.time
                    size: 11
                    color: Theme.hintColor
                }
            }

            Rectangle {
                visible: card.row.hasBalance
                width: parent.width
                height: 1
                color: Theme.dividerColor
            }
            // The reference goes under the balances when both do not fit.
            SplitLine {
                visible: card.row.hasBalance
                width: parent.width
                FitText {
                    id: balance
                    objectName: "fundBalance"
                    text: card.row.balanceLine
                    size: 11
                    color: Theme.bodySmall.color
                }
                FitText {
                    id: balanceRef
                    objectName: "fundBalanceReference"
                    text: card.row.reference
                    size: 11
                    color: Theme.hintColor
                }
            }

            Rectangle {
                visible: card.row.deletable
                width: parent.width
                height: 1
                color: Theme.dividerColor
            }
            Item {
                visible: card.row.deletable
                width: parent.width
                height: Math.max(pendingRef.implicitHeight, 28)
                ServerText {
                    id: pendingRef
                    objectName: "fundReference"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 40
                    elide: Text.ElideRight
                    text: card.row.reference
                    size: 12
                    color: Theme.bodySmall.color
                }
                AppIcon {
                    objectName: "fundDelete:" + card.row.id
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "delete"
                    size: 22
                    color: Theme.danger
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -8
                        cursorShape: Qt.PointingHandCursor
                        onClicked: card.deleteTapped(card.row.id)
                    }
                }
            }
        }
    }
}
