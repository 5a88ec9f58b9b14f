import QtQuick
import Tovix

// A column of the plan card: its title, then its benefit lines (icon, value, label).
Item {
    id: column

    property string title
    property var lines: []
    readonly property real contentHeight: inner.implicitHeight

    Column {
        id: inner
        // Narrow columns (a 320 px window) keep less margin, so "UNLIMITED" fits whole.
        readonly property real side: column.width < 110 ? 6 : 10
        x: side
        width: parent.width - 2 * side
        spacing: 8
        SectionTitle { text: column.title }
        Repeater {
            model: column.lines
            delegate: Row {
                required property var modelData
                spacing: 6
                readonly property var glyphs: ({ "globe": "\uf0ac", "sun": "\uf185", "moon": "\uf186", "star": "\uf006",
                                                 "phone": "\uf095", "timer": "\uf017", "message": "\uf0e5" })
                FormGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    fa: parent.glyphs[modelData.icon] || ""
                    name: modelData.icon === "phone" ? "phone" : (modelData.icon === "message" ? "chat_bubble" : "history")
                    size: 14
                    color: modelData.color ? modelData.color : Theme.accent
                }
                Column {
                    id: figure
                    // What the glyph and the spacing leave of the column.
                    readonly property real room: inner.width - 20
                    FitText {
                        objectName: "benefitValue"
                        // The whole room: a fitted text's natural width follows its width.
                        width: figure.room
                        text: modelData.value
                        size: 12
                        font.weight: Font.Black
                        color: Theme.bodyLarge.color
                    }
                    ServerText {
                        width: Math.min(implicitWidth, figure.room)
                        wrapMode: Text.Wrap
                        text: modelData.label
                        size: 8
                        color: "grey"
                    }
                }
            }
        }
    }
}
