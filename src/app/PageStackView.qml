import QtQuick
import Tovix

// Draws a PageStack: every page stays alive, only the top one (and the one beneath while the
// top one enters) is drawn. Named routes enter with the standard page transition; pages
// pushed without a transition show at once.
Item {
    id: view

    required property PageStack stack
    // The page whose entrance is running (0: none); the page beneath it stays drawn meanwhile.
    property int enteringPageId: 0
    readonly property bool entering: enteringPageId !== 0
    // Marks the nearest navigator for pages that close themselves (the header's back arrow).
    readonly property bool isPageStackView: true

    Repeater {
        id: pages
        model: view.stack

        delegate: Item {
            id: slot

            required property int pageId
            required property string routeName
            required property url source
            required property var properties
            required property bool animated

            readonly property bool isTop: pageId === view.stack.topPageId
            width: view.width
            height: view.height
            visible: isTop || (pageId === view.stack.belowTopPageId && view.entering)

            Loader {
                id: loader
                anchors.fill: parent
                onLoaded: view.stack.attachItem(slot.pageId, item)
                Component.onCompleted: setSource(slot.source, slot.properties)
            }

            ParallelAnimation {
                id: enter
                NumberAnimation { target: slot; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
                NumberAnimation { target: slot; property: "y"; from: view.height * 0.25; to: 0; duration: 300; easing.type: Easing.OutCubic }
                onStarted: view.enteringPageId = slot.pageId
                // Stopped early or run to the end, the page is left in full view.
                onStopped: slot.settle()
            }
            // The entrance advances with drawn frames; when they come slowly (a loaded
            // software renderer) the page is put in full view once its entrance is due.
            Connections {
                target: view.stack
                function onEntranceDue(pageId) {
                    if (pageId !== slot.pageId)
                        return
                    if (enter.running)
                        enter.stop()
                    else
                        slot.settle()
                }
            }

            function settle() {
                slot.opacity = 1
                slot.y = 0
                endEntrance()
            }
            function endEntrance() {
                if (view.enteringPageId === slot.pageId)
                    view.enteringPageId = 0
            }

            Component.onCompleted: {
                if (slot.animated && view.stack.depth > 1 && slot.isTop) {
                    slot.opacity = 0
                    slot.y = view.height * 0.25
                    enter.start()
                }
            }
            // A page removed while it enters must not keep the one beneath it drawn.
            Component.onDestruction: endEntrance()
        }
    }
}
