import QtQuick

// Tells once when the page's first frame has been drawn.
Item {
    id: watcher
    signal shown()
    property bool done: false

    function fire() {
        if (watcher.done)
            return
        watcher.done = true
        watcher.shown()
    }

    Connections {
        target: watcher.Window.window
        enabled: !watcher.done
        function onFrameSwapped() { watcher.fire() }
    }

    // A window that draws nothing (hidden, or no scene graph) still starts the page's work.
    Timer {
        interval: 500
        running: !watcher.done
        onTriggered: watcher.fire()
    }
}
