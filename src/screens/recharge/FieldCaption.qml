import QtQuick
import Tovix

Text {
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: 12 * TextScale.factor
    font.weight: Font.ExtraBold
    font.letterSpacing: 1
    color: Theme.hintColor
}
