import QtQuick
import Tovix

// Pull-to-refresh over a Flickable (Quick Controls has none): pulling the content down past
// `threshold` and letting go emits refresh(); the indicator stays, turning, while
// `refreshing` is true. Place it over the flickable, same geometry.
Item {
    id: pull

    property Flickable flickable
    property bool refreshing: false
    property real threshold: 72
    property color color: Theme.accent
    // Off: pulling only bounces.
    property bool active: true

    signal refresh()

    readonly property real pulled: flickable && active ? Math.max(0, -flickable.verticalOvershoot) : 0
    readonly property bool armed: pulled >= threshold

    // Lets a test, or a keyboard shortcut, start a refresh as the gesture would.
    function trigger() {
        if (!pull.active || pull.refreshing)
            return
        pull.refresh()
    }

    Connections {
        target: pull.flickable
        function onDraggingChanged() {
            if (!pull.flickable.dragging && pull.armed)
                pull.trigger()
        }
    }

    Item {
        id: indicator
        objectName: "pullIndicator"
        width: 40
        height: 40
        x: (pull.width - width) / 2
        y: pull.refreshing ? 16 : Math.min(pull.pulled, pull.threshold) * 0.8 - height
        visible: pull.active && (pull.refreshing || pull.pulled > 0)
        opacity: pull.refreshing ? 1 : Math.min(1, pull.pulled / pull.threshold)
        z: 10

        Rectangle {
            id: disc
            anchors.fill: parent
            radius: width / 2
            color: Theme.cardColor
            border.width: 1
            border.color: Theme.dividerColor
        }
        Spinner {
            anchors.centerIn: parent
            size: 22
            color: pull.color
            running: pull.refreshing
            rotation: pull.refreshing ? 0 : pull.pulled * 3
        }
    }
}
