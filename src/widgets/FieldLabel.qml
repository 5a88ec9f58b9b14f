import QtQuick
import Tovix

// A small field label: size 13, medium weight, in the theme's small-text colour.
ServerText {
    size: 13
    font.weight: Font.Medium
    color: Theme.bodySmall.color
}
