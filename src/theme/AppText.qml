import QtQuick
import Tovix

// Text of the app's own: Poppins at `size` points times the clamped system text scale, in
// the theme's body colour unless told otherwise. Every page and dialog text is one of these
// (ServerText for text that came from the server).
Text {
    property real size: 14

    font.family: Theme.fontFamily
    font.pixelSize: size * TextScale.factor
    color: Theme.bodyMedium.color
}
