import QtQuick
import Tovix

// The printers the last scan found: a bordered list at most 160 high that scrolls inside
// it. The entry whose address the address field holds is bold and ends with a check mark.
Rectangle {
    id: box

    property var model
    signal picked(int row)

    implicitHeight: Math.min(list.contentHeight, 160) + 2
    radius: 12
    color: "transparent"
    border.width: 1
    border.color: Theme.dividerColor

    ListView {
        id: list
        objectName: "foundPrinterList"
        anchors.fill: parent
        anchors.margins: 1
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: box.model

        delegate: Item {
            id: entry
            required property var modelData
            required property int index
            objectName: "foundPrinter" + index
            width: list.width
            height: texts.implicitHeight + 20

            Rectangle {
                anchors.fill: parent
                color: tap.pressed ? Theme.shade : "transparent"
            }
            Rectangle {
                visible: entry.index > 0
                x: 12
                width: parent.width - 24
                height: 1
                color: Theme.dividerColor
            }
            Column {
                id: texts
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 28 - (check.visible ? check.width + 8 : 0)
                spacing: 2
                ServerText {
                    objectName: "foundPrinterName"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: entry.modelData.name
                    size: 14
                    font.weight: entry.modelData.selected ? Font.Bold : Font.Normal
                }
                ServerText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: entry.modelData.address
                    size: 11
                    color: Theme.grey
                }
            }
            AppIcon {
                id: check
                objectName: "foundPrinterCheck"
                visible: entry.modelData.selected
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "check_circle"
                size: 20
                color: Theme.success
            }
            MouseArea {
                id: tap
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: box.picked(entry.index)
            }
        }
    }
}
