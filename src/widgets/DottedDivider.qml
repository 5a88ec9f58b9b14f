import QtQuick

// A dashed rule: floor(width / (dashWidth + dashGap)) dashes spread over the whole width,
// the first at the left edge and the last at the right edge.
Item {
    id: divider

    property real thickness: 1
    property color color: "black"
    property real dashWidth: 5
    property real dashGap: 3

    readonly property int dashCount: Math.max(0, Math.floor(width / (dashWidth + dashGap)))

    implicitHeight: thickness

    Repeater {
        model: divider.dashCount
        delegate: Rectangle {
            required property int index
            x: divider.dashCount > 1 ? index * (divider.width - divider.dashWidth) / (divider.dashCount - 1) : 0
            width: divider.dashWidth
            height: divider.thickness
            color: divider.color
        }
    }
}
