import QtQuick
import Tovix

// Text that is never cut, for amounts and labels: drawn at `size` while it fits its width,
// smaller down to `minimumSize` (never below 10 unless `size` is) when it does not, and
// only then wrapped onto more lines. Plain text always. The item is as high as what is
// drawn: a fitted Text alone reports the height its text would take unshrunk.
Item {
    id: fit

    property alias text: label.text
    property alias font: label.font
    property alias color: label.color
    property alias horizontalAlignment: label.horizontalAlignment
    property real size: 14
    property real minimumSize: Math.min(size, Math.max(10, Math.round(size * 0.6)))
    readonly property alias paintedWidth: label.paintedWidth
    readonly property alias paintedHeight: label.paintedHeight
    readonly property alias lineCount: label.lineCount
    readonly property alias truncated: label.truncated

    implicitWidth: label.implicitWidth
    implicitHeight: label.contentHeight
    baselineOffset: label.baselineOffset

    AppText {
        id: label
        width: parent.width
        size: fit.size
        textFormat: Text.PlainText
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.floor(fit.minimumSize * TextScale.factor + 0.001)
        wrapMode: Text.Wrap
    }
}
