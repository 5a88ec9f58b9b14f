import QtQuick
import Tovix

// One picture full-screen: fitted to the window, zoom 1x to 4x (pinch or wheel), dragged
// only within its own edges while zoomed, and a close button.
Rectangle {
    id: page

    property string imageLink
    readonly property ImageViewerScreenState viewerState: viewer
    readonly property alias zoom: flick.zoom
    readonly property alias flickable: flick

    color: "black"

    ImageViewerScreenState {
        id: viewer
        imageLink: page.imageLink
    }

    function close() {
        viewer.close()
    }

    // Zoom about a point of the window, kept under that point.
    function zoomTo(value, at) {
        const next = viewer.clampZoom(value)
        const point = at !== undefined ? at : Qt.point(flick.width / 2, flick.height / 2)
        const before = flick.zoom
        const cx = (flick.contentX + point.x) / before
        const cy = (flick.contentY + point.y) / before
        flick.zoom = next
        flick.contentX = cx * next - point.x
        flick.contentY = cy * next - point.y
        flick.returnToBounds()
    }

    readonly property bool failed: picture.failed
    readonly property bool loading: picture.loading

    Flickable {
        id: flick
        objectName: "viewerFlick"
        anchors.fill: parent

        property real zoom: 1
        // The picture fitted inside the window.
        readonly property real ratio: picture.image.implicitHeight > 0
                                      ? picture.image.implicitWidth / picture.image.implicitHeight : width / Math.max(1, height)
        readonly property real fitWidth: Math.min(width, height * ratio)
        readonly property real fitHeight: Math.min(height, width / ratio)

        contentWidth: fitWidth * zoom
        contentHeight: fitHeight * zoom
        // A picture smaller than the window sits in its middle.
        leftMargin: Math.max(0, (width - contentWidth) / 2)
        rightMargin: leftMargin
        topMargin: Math.max(0, (height - contentHeight) / 2)
        bottomMargin: topMargin
        boundsBehavior: Flickable.StopAtBounds
        interactive: zoom > 1
        clip: true

        NetworkImage {
            id: picture
            objectName: "viewerImage"
            width: flick.contentWidth
            height: flick.contentHeight
            link: page.imageLink
            fillMode: Image.PreserveAspectFit
            placeholder: "empty"
        }

        PinchArea {
            width: Math.max(flick.contentWidth, flick.width)
            height: Math.max(flick.contentHeight, flick.height)
            property real startZoom: 1
            onPinchStarted: startZoom = flick.zoom
            onPinchUpdated: (pinch) => page.zoomTo(startZoom * pinch.scale,
                                                  Qt.point(pinch.center.x - flick.contentX, pinch.center.y - flick.contentY))
        }
    }

    WheelHandler {
        target: null
        onWheel: (event) => page.zoomTo(flick.zoom * Math.pow(1.2, event.angleDelta.y / 120), Qt.point(event.x, event.y))
    }

    Spinner {
        objectName: "viewerSpinner"
        anchors.centerIn: parent
        visible: page.loading
        size: 36
        color: Qt.rgba(1, 1, 1, 0.7)
    }

    AppIcon {
        objectName: "viewerError"
        anchors.centerIn: parent
        visible: page.failed
        name: "error_outline"
        size: 48
        color: "white"
    }

    Rectangle {
        objectName: "viewerClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 16
        anchors.rightMargin: 16
        width: 40
        height: 40
        radius: 20
        color: "#80000000"
        AppIcon {
            anchors.centerIn: parent
            name: "close"
            size: 22
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: page.close()
        }
    }
}
