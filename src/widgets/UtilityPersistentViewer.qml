import QtQuick
import Tovix

// The app-wide electricity and water portal panel, between the pages and the connection
// overlay. Empty (no space, no taps) while the viewer is not warm; hidden but alive while
// warm with no portal; otherwise the active portal's card over the lower window, 72 points
// below the top inset so the page header stays usable.
Item {
    id: viewer

    property real topInset: 0
    readonly property int activeUtility: viewerState.activeUtility
    readonly property alias state: viewerState

    visible: viewerState.isWarm

    UtilityPersistentViewerState {
        id: viewerState
    }

    Item {
        id: panel
        objectName: "utilityPanel"
        x: 0
        y: viewer.topInset + 72
        width: viewer.width
        height: viewer.height - y
        visible: viewer.activeUtility !== 0

        Rectangle {
            anchors.fill: parent
            color: Theme.pageBackground
        }
        // Taps on the panel stay in it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }

        // "util-container-" + resetCounter: everything inside is made anew when it changes.
        Repeater {
            model: [viewerState.resetCounter]
            delegate: Item {
                objectName: "util-container-" + modelData
                required property int modelData
                width: panel.width
                height: panel.height

                // "util-stack-true": both portals, only the active one shown.
                Item {
                    objectName: "util-stack-" + viewerState.isWarm
                    anchors.fill: parent

                    PortalCard {
                        objectName: "cebPortalCard"
                        anchors.centerIn: parent
                        width: parent.width - 48
                        visible: viewer.activeUtility === 1
                        utilityType: 1
                        address: viewerState.portalAddress(1)
                        accent: Theme.amber
                        iconName: "bolt"
                        title: "Ceylon Electricity Board (CEB)"
                        subtitle: "Check electricity balance and bill details"
                        onOpen: viewerState.openPortal(1)
                    }
                    PortalCard {
                        objectName: "nwsPortalCard"
                        anchors.centerIn: parent
                        width: parent.width - 48
                        visible: viewer.activeUtility === 2
                        utilityType: 2
                        address: viewerState.portalAddress(2)
                        accent: Theme.blue
                        iconName: "water_drop"
                        title: "National Water Supply (NWSDB)"
                        subtitle: "Check water supply balance and bill details"
                        onOpen: viewerState.openPortal(2)
                    }
                }
            }
        }
    }
}
