import QtQuick

// Two texts on one line, the first at the left and the second at the right, both drawn
// smaller alike when the line is short (FitText). When even at their smallest they do not
// fit side by side, the second goes under the first (at the left, or at the right with
// `stackedAtRight`), so neither is cut. Either alone (the other hidden) keeps its side.
Item {
    id: line

    property bool stackedAtRight: false
    property real spacing: 8
    property real lineSpacing: 2
    readonly property bool stacked: plan.stacked

    // The widths, from the texts' natural widths alone: a fitted text's height follows its
    // width, so the heights are read apart (implicitHeight, the texts' y).
    readonly property var plan: {
        const first = children.length > 0 && children[0].visible ? children[0] : null
        const second = children.length > 1 && children[1].visible ? children[1] : null
        const needOf = c => c.minimumSize !== undefined && c.size > 0 ? c.implicitWidth * c.minimumSize / c.size
                                                                       : c.implicitWidth
        if (!first || !second)
            return { first: first, second: second, stacked: false,
                     firstWidth: first ? Math.min(first.implicitWidth, width) : 0,
                     secondWidth: second ? Math.min(second.implicitWidth, width) : 0 }
        const stacked = needOf(first) + spacing + needOf(second) > width
        if (stacked)
            return { first: first, second: second, stacked: true,
                     firstWidth: Math.min(first.implicitWidth, width), secondWidth: Math.min(second.implicitWidth, width) }
        // Short of room, both shrink alike: each takes its part of the line by natural width.
        const room = width - spacing
        const natural = first.implicitWidth + second.implicitWidth
        const share = natural > room ? second.implicitWidth * room / natural : second.implicitWidth
        const secondWidth = Math.min(Math.max(share, needOf(second)), room - needOf(first))
        return { first: first, second: second, stacked: false, secondWidth: secondWidth,
                 firstWidth: Math.min(first.implicitWidth, room - secondWidth) }
    }

    implicitHeight: plan.stacked ? plan.first.height + lineSpacing + plan.second.height
                                 : Math.max(plan.first ? plan.first.height : 0, plan.second ? plan.second.height : 0)
    height: implicitHeight

    onPlanChanged: {
        const p = plan
        if (p.first) {
            p.first.x = 0
            p.first.width = p.firstWidth
            p.first.y = Qt.binding(() => p.stacked ? 0 : (line.height - p.first.height) / 2)
        }
        if (p.second) {
            p.second.width = p.secondWidth
            p.second.x = p.stacked && !stackedAtRight ? 0 : width - p.secondWidth
            p.second.y = Qt.binding(() => p.stacked ? p.first.height + line.lineSpacing
                                                    : (line.height - p.second.height) / 2)
        }
    }
}
