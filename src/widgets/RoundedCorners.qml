import QtQuick

// Rounds the corners of what it is laid over by covering them with a ring in the colour
// around it: the ring's inner edge is the rounded box. Plain rectangles, so it needs no
// shader, draws nothing more while the page is still, and stays inside the clip of a
// scrolling list. It reaches `cornerRadius` beyond its box: inside a clipped item, only the
// corners show.
Rectangle {
    property color ringColor
    property real cornerRadius: 10

    anchors.margins: -cornerRadius
    radius: 2 * cornerRadius
    color: "transparent"
    border.width: cornerRadius
    border.color: ringColor
}
