import QtQuick
import Tovix

ServerText {
    size: 10
    font.weight: Font.Black
    font.letterSpacing: 1
    color: "grey"
}
