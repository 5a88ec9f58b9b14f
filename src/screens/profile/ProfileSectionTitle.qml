import QtQuick
import Tovix

// A section's title: upper case, small, bold, in the accent colour, spaced out.
AppText {
    property string title

    text: title.toUpperCase()
    size: 12
    font.weight: Font.Bold
    font.letterSpacing: 1.2
    color: Theme.accent
}
