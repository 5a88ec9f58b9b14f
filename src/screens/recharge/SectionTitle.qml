import QtQuick
import Tovix

Text {
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: 10 * TextScale.factor
    font.weight: Font.Black
    font.letterSpacing: 1
    color: "grey"
}
