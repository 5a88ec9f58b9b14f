import QtQuick
import Tovix

// Draws a PageStack: every page stays alive, only the top one (and the one beneath while the
// top one enters) is drawn. Named routes enter with the standard page transition; pages
// pushed without a transition show at once.
Item {
    id: view

    required property PageStack stack
    property bool entering: false
    // Marks the nearest navigator for pages that close themselves (the header's back arrow).
    readonly property bool isPageStackView: true

    Repeater {
        id: pages
        model: view.stack

        delegate: Item {
            id: slot

            required property int index
            required property int pageId
            required property string routeName
            required property url source
            required property var properties
            required property bool animated

            readonly property bool isTop: index === view.stack.depth - 1
            width: view.width
            height: view.height
            visible: isTop || (index === view.stack.depth - 2 && view.entering)

            Loader {
                id: loader
                anchors.fill: parent
                onLoaded: view.stack.attachItem(slot.pageId, item)
                // The placeholder of a screen not built yet takes only the screen's name.
                Component.onCompleted: {
                    if (String(slot.source).endsWith("/PlaceholderPage.qml"))
                        setSource(slot.source, { screenName: slot.properties.screenName || "" })
                    else
                        setSource(slot.source, slot.properties)
                }
            }

            ParallelAnimation {
                id: enter
                NumberAnimation { target: slot; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
                NumberAnimation { target: slot; property: "y"; from: view.height * 0.25; to: 0; duration: 300; easing.type: Easing.OutCubic }
                onStarted: view.entering = true
                onFinished: view.entering = false
            }

            Component.onCompleted: {
                if (slot.animated && slot.index > 0 && slot.isTop) {
                    slot.opacity = 0
                    slot.y = view.height * 0.25
                    enter.start()
                }
            }
        }
    }
}
