import QtQuick
import Tovix

// A small field label: size 13, medium weight, in the theme's small-text colour.
Text {
    font.pixelSize: 13
    font.weight: Font.Medium
    font.family: Theme.fontFamily
    color: Theme.bodySmall.color
    textFormat: Text.PlainText
}
