import QtQuick
import Tovix

// Text that came from the server: always plain, so markup in it neither runs nor loads
// pictures, whatever the text holds.
AppText {
    textFormat: Text.PlainText
    onTextFormatChanged: if (textFormat !== Text.PlainText) textFormat = Text.PlainText
}
