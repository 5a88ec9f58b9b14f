import QtQuick
import Tovix

// Text of the app's own: Poppins at `size` points times the clamped system text scale, in
// the theme's body colour unless told otherwise. Every page and dialog text is one of these
// (ServerText for text that came from the server).
Text {
    property real size: 14

    font.family: Theme.fontFamily
    // Whole pixels, never above size x scale, so layouts keep their shape; the small
    // allowance keeps 20 x 1.15 (22.999... in floating point) at 23.
    font.pixelSize: Math.floor(size * TextScale.factor + 0.001)
    color: Theme.bodyMedium.color
}
