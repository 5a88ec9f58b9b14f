import QtQuick
import QtQuick.Window
import Tovix

// The endless strip of text notices. It jumps 2 points every 50 ms while it can be seen and
// draws only the items in view; the agent cannot scroll it by hand.
Item {
    id: ticker

    property var banners: []
    property real horizontalMargin: 0
    property real verticalMargin: 0

    readonly property alias state: tickerState

    visible: tickerState.count > 0
    implicitHeight: visible ? 44 + verticalMargin * 2 + 8 : 0
    height: implicitHeight

    EmergencyTickerState {
        id: tickerState
        banners: ticker.banners
        // Steps only while the agent can see the strip: every step redraws the window.
        seen: ticker.Seen.shown
    }

    // The timer may start after the first frame drawn with notices in it.
    Connections {
        target: ticker.Window.window
        enabled: !tickerState.firstFrameDrawn && tickerState.count > 0
        function onFrameSwapped() { tickerState.frameDrawn() }
    }

    // The faint shadow: plain rounded rectangles, drawn once and never touched by a step.
    Rectangle {
        x: strip.x - 2
        y: strip.y + 3
        width: strip.width + 4
        height: strip.height + 4
        radius: 27
        color: "#04000000"
    }
    Rectangle {
        x: strip.x
        y: strip.y + 4
        width: strip.width
        height: strip.height
        radius: 25
        color: "#05000000"
    }

    Rectangle {
        id: strip
        objectName: "tickerStrip"
        x: ticker.horizontalMargin
        y: ticker.verticalMargin + 8
        width: ticker.width - ticker.horizontalMargin * 2
        height: 44
        radius: 25
        color: tickerState.stripColor

        ListView {
            id: row
            objectName: "tickerRow"
            // Clipped to the straight part between the rounded ends: a plain scissor, where a
            // mask in the rounded shape would redraw the strip through a layer at every step.
            anchors.fill: parent
            anchors.leftMargin: strip.height / 2
            anchors.rightMargin: strip.height / 2
            clip: true
            orientation: ListView.Horizontal
            interactive: false
            cacheBuffer: 0
            boundsBehavior: Flickable.StopAtBounds
            // Without end: at 40 points a second, Qt's largest model (10^8 items of at least
            // 70 points) lasts over five years.
            model: tickerState.count > 0 ? 100000000 : 0
            // Set on each step rather than bound: laying out the new delegates moves originX,
            // which would re-enter a binding on it.
            function follow() { contentX = originX + tickerState.scrollOffset }
            Connections {
                target: tickerState
                function onScrollOffsetChanged() { row.follow() }
            }
            Component.onCompleted: {
                follow()
                tickerState.setAttached(true)
            }
            Component.onDestruction: tickerState.setAttached(false)

            delegate: Row {
                required property int index
                height: row.height
                Item { width: 24; height: 1 }
                // A picture shared by every item of one colour (AppIcon).
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "campaign"
                    size: 18
                    color: tickerState.inkColorAt(index)
                }
                Item { width: 12; height: 1 }
                ServerText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: tickerState.messageAt(index)
                    size: 13
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.3
                    color: tickerState.inkColorAt(index)
                }
                Item { width: 12; height: 1 }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 4
                    height: 4
                    radius: 2
                    color: tickerState.dotColorAt(index)
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 25
            color: "transparent"
            border.width: tickerState.borderWidth
            border.color: tickerState.borderColor
        }
    }
}
