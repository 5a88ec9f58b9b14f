import QtQuick
import Tovix

// What a list page shows in its place: a spinner while loading with nothing to show, a
// centred text when there is nothing (or the load failed), otherwise the content (the list).
// mode: "loading", "empty", "failed" or "list".
Item {
    id: view

    property string mode: "list"
    property string emptyText
    property string failedText
    property color spinnerColor: Theme.accent
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
        visible: view.mode === "list"
    }

    Spinner {
        objectName: view.objectName.length > 0 ? view.objectName + "Spinner" : ""
        anchors.centerIn: parent
        visible: view.mode === "loading"
        size: 32
        color: view.spinnerColor
    }

    // The failed text may be the server's message: plain text.
    ServerText {
        objectName: view.objectName.length > 0 ? view.objectName + "Empty" : ""
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: view.mode === "empty" || view.mode === "failed"
        text: view.mode === "failed" ? view.failedText : view.emptyText
        color: Theme.hintColor
    }
}
