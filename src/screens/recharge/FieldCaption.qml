import QtQuick
import Tovix

ServerText {
    size: 12
    font.weight: Font.ExtraBold
    font.letterSpacing: 1
    color: Theme.hintColor
}
