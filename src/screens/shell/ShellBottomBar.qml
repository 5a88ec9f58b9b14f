import QtQuick
import Tovix

// The main shell's five items, always labelled; `highlighted` is the lit item.
Item {
    id: bar

    property int highlighted: 0
    signal selected(int item)

    readonly property var items: [
        { label: "Home", icon: "grid_view", activeIcon: "grid_view" },
        { label: "Auto Fund", icon: "wallet_outline", activeIcon: "wallet" },
        { label: "Bank Details", icon: "bank_outline", activeIcon: "bank" },
        { label: "History", icon: "history", activeIcon: "history" },
        { label: "Profile", icon: "person_outline", activeIcon: "person_solid" }
    ]

    implicitHeight: 64
    height: implicitHeight

    // The soft shadow above the bar: black at 8 %, 4 up, blur 16.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.top
        anchors.bottomMargin: -4
        height: 16
        gradient: Gradient {
            GradientStop { position: 0; color: "#00000000" }
            GradientStop { position: 1; color: "#14000000" }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bottomBar.background
    }

    Row {
        anchors.fill: parent

        Repeater {
            model: bar.items

            delegate: Item {
                id: cell
                required property int index
                required property var modelData
                readonly property bool active: index === bar.highlighted
                readonly property color tint: active ? Theme.bottomBar.selectedColor : Theme.bottomBar.unselectedColor

                objectName: "bottomBarItem" + index
                width: bar.width / bar.items.length
                height: bar.height

                Column {
                    anchors.centerIn: parent
                    spacing: 3

                    AppIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: cell.active ? cell.modelData.activeIcon : cell.modelData.icon
                        size: 24
                        color: cell.tint
                    }
                    // Narrow windows: smaller, then on two lines, never into the next label.
                    FitText {
                        objectName: "bottomBarLabel" + cell.index
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, cell.width - 4)
                        horizontalAlignment: Text.AlignHCenter
                        text: cell.modelData.label
                        size: Theme.bottomBar.labelSize
                        font.weight: cell.active ? Theme.bottomBar.selectedLabelWeight : Font.Normal
                        color: cell.tint
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: bar.selected(cell.index)
                }
            }
        }
    }
}
