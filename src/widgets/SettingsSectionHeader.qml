import QtQuick
import Tovix

// The header above a group of setting rows: the title in upper case, small, bold, in the
// accent colour with letter spacing. The profile page uses it too.
Item {
    id: header

    property string title

    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight + 28

    AppText {
        id: label
        x: 4
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: parent.width - 8
        text: header.title.toUpperCase()
        textFormat: Text.PlainText
        elide: Text.ElideRight
        size: 12
        font.weight: Font.Bold
        font.letterSpacing: 1.2
        color: Theme.accent
    }
}
