import QtQuick
import Tovix

// The card a page dialog of DialogHost draws itself on: the dialog file's root, with its
// content in a column. A tap outside, the back key and the answer are DialogHost's; the
// dialog answers with done(answer). With placement "bottom" it is a bottom sheet across the
// window's foot, rounded at the top only.
Item {
    id: frame

    signal done(var answer)

    property string placement: "center"
    property real radius: 28
    property real padding: 24
    property color color: Theme.cardColor
    property alias spacing: column.spacing
    default property alias content: column.data

    implicitHeight: card.height - (placement === "bottom" ? frame.radius : 0)

    Rectangle {
        id: card
        objectName: "dialogFrameCard"
        width: parent.width
        // A sheet's lower corners hang below the window's edge.
        height: column.implicitHeight + 2 * frame.padding + (frame.placement === "bottom" ? frame.radius : 0)
        radius: frame.radius
        color: frame.color

        Column {
            id: column
            x: frame.padding
            y: frame.padding
            width: parent.width - 2 * frame.padding
            spacing: 16
        }
    }
}
