import QtQuick
import Tovix

// Covers and blocks the whole window, dialogs included, while there is no network link.
// It has no buttons: it goes away when the link comes back.
Item {
    id: overlay

    // What lies behind, blurred under the dark layer (a picture taken as the overlay shows).
    property Item backdrop: null
    // The link of the screen context's connectivity holder.
    readonly property bool offline: overlayState.offline

    ConnectionStatusOverlayState {
        id: overlayState
    }

    visible: offline
    focus: offline
    onOfflineChanged: if (offline) forceActiveFocus()

    // Nothing under it takes a press, a wheel turn or a key while it shows.
    MouseArea {
        objectName: "offlineBlocker"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
    }
    Keys.onPressed: (event) => event.accepted = true

    BlurredSnapshot {
        objectName: "offlineBlur"
        anchors.fill: parent
        visible: overlay.backdrop !== null
        source: overlay.backdrop
        blur: 2.5
    }
    Rectangle {
        anchors.fill: parent
        color: "#A6000000"
    }

    // A glow fading out over 10 pixels around the card.
    SoftShadow {
        box: card
        grow: 5
        sigma: 2.5
        cornerRadius: card.radius + 5
        color: "#40000000"
    }
    Rectangle {
        id: card
        objectName: "offlineCard"
        anchors.centerIn: parent
        width: parent.width - 56
        height: column.implicitHeight + 72
        radius: 24
        color: Theme.cardColor

        Column {
            id: column
            x: 24
            y: 36
            width: card.width - 48

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 94
                height: 94
                radius: 47
                color: Theme.tint(Theme.red, 0.1)
                AppIcon {
                    anchors.centerIn: parent
                    name: "wifi_off"
                    size: 54
                    color: Theme.red
                }
            }
            Item { width: 1; height: 24 }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "No Internet Connection"
                size: 18
                font.weight: Font.Bold
                color: Theme.bodyMedium.color
            }
            Item { width: 1; height: 12 }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Tovix requires an active internet connection to process recharges. Please check your data or Wi-Fi settings."
                size: 13
                color: Theme.hintColor
            }
        }
    }
}
