import QtQuick
import Tovix

// The loading placeholder of a picture: a block with a lighter band sweeping across it on the
// motion clock, while it can be seen.
Rectangle {
    id: shimmer

    property color baseColor: Theme.shimmerBase
    property color highlightColor: Theme.shimmerHighlight
    // Whether it may sweep; it sweeps only while it can be seen as well.
    property bool running: true

    color: baseColor
    clip: true

    Rectangle {
        id: band
        width: Math.max(24, shimmer.width * 0.4)
        height: shimmer.height
        x: sweep.value
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: shimmer.highlightColor }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }

    SteppedAnimation {
        id: sweep
        from: -band.width
        to: shimmer.width
        duration: 1200
        loops: SteppedAnimation.Infinite
        running: shimmer.running && shimmer.width > 0 && shimmer.Seen.shown
    }
}
