import QtQuick
import Tovix

// A picture from the shared image cache ("netimage"): the placeholder while it loads, the
// fallback when the address is empty or the load fails. Only http(s) addresses load.
Item {
    id: root

    property string link
    // The size decoded for the memory cache.
    property size decodeSize: Qt.size(0, 0)
    property int fillMode: Image.PreserveAspectFit
    // "shimmer", "empty" (nothing while loading) or "spinner" (a busy indicator).
    property string placeholder: "shimmer"
    property color shimmerBase: Theme.shimmerBase
    property color shimmerHighlight: Theme.shimmerHighlight
    property color spinnerColor: "white"
    // Drawn when there is no picture to show.
    property Component fallback: null

    readonly property string source: link.length > 0 ? NetworkImages.source(link, NetworkImages.revision) : ""
    readonly property bool failed: source.length === 0 || image.status === Image.Error
    readonly property bool loading: !failed && image.status !== Image.Ready
    readonly property alias image: image
    readonly property alias paintedWidth: image.paintedWidth
    readonly property alias paintedHeight: image.paintedHeight

    Image {
        id: image
        objectName: "networkImage"
        anchors.fill: parent
        source: root.source
        asynchronous: true
        cache: true
        fillMode: root.fillMode
        sourceSize: root.decodeSize
        visible: status === Image.Ready
        smooth: true
        mipmap: false
    }

    Shimmer {
        objectName: "imageShimmer"
        anchors.fill: parent
        visible: root.loading && root.placeholder === "shimmer"
        baseColor: root.shimmerBase
        highlightColor: root.shimmerHighlight
    }

    Spinner {
        objectName: "imageSpinner"
        anchors.centerIn: parent
        size: Math.min(36, Math.min(root.width, root.height))
        color: root.spinnerColor
        visible: root.loading && root.placeholder === "spinner"
    }

    Loader {
        objectName: "imageFallback"
        anchors.fill: parent
        active: root.failed && root.fallback !== null
        sourceComponent: root.fallback
    }
}
