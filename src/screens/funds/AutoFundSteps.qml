import QtQuick
import Tovix

// The four steps of an auto-fund transfer, and the reminder where the code goes.
Column {
    id: steps
    spacing: 14

    readonly property var items: [
        { icon: "add_circle", label: "Generate" },
        { icon: "bank", label: "Transfer" },
        { icon: "sticky_note", label: "Ref Code" },
        { icon: "bolt", label: "Done" }
    ]

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        readonly property real stepWidth: 64
        readonly property real arrowWidth: Math.max(12, (steps.width - 4 * stepWidth) / 3)

        Repeater {
            model: steps.items
            delegate: Row {
                required property var modelData
                required property int index

                Column {
                    width: row.stepWidth
                    spacing: 6
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 44
                        height: 44
                        radius: 22
                        color: Theme.accentSoft
                        AppIcon {
                            anchors.centerIn: parent
                            name: modelData.icon
                            size: 22
                            color: Theme.accent
                        }
                    }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.label
                        size: 11
                        font.weight: Font.DemiBold
                    }
                }
                Item {
                    visible: index < steps.items.length - 1
                    width: row.arrowWidth
                    height: 44
                    AppIcon {
                        anchors.centerIn: parent
                        name: "arrow_forward"
                        size: 16
                        color: Theme.hintColor
                    }
                }
            }
        }
    }

    Rectangle {
        width: steps.width
        height: note.implicitHeight + 24
        radius: 12
        color: Theme.shade
        AppText {
            id: note
            x: 14
            width: parent.width - 28
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.italic: true
            size: 12
            color: Theme.bodySmall.color
            text: "Important: Always paste your Unique Code in the \"Reference/Remarks\" field of your bank app for instant processing."
        }
    }
}
