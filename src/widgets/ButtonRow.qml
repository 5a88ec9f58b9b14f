import QtQuick

// Buttons side by side, each taking its `share` of the width (1 when it has none), all as high
// as the tallest. When a share is narrower than its button's `neededWidth` (its label at the
// smallest size it may take, else its implicit width), the row breaks into more rows before
// any label is cut: as many buttons on a row as fit there, in order, each row filling the
// width by the shares of its own buttons.
Item {
    id: row

    property real spacing: 8
    property real rowSpacing: spacing
    readonly property int rowCount: plan.rows

    // The buttons' places, worked out from the width and what each button needs.
    readonly property var plan: {
        const shown = []
        for (let i = 0; i < children.length; ++i) {
            const c = children[i]
            if (c.visible)
                shown.push(c)
        }
        const shareOf = c => c.share !== undefined ? c.share : 1
        const needOf = c => c.neededWidth !== undefined ? c.neededWidth : c.implicitWidth
        const fits = list => {
            let total = 0
            for (const c of list)
                total += shareOf(c)
            const room = width - spacing * (list.length - 1)
            return list.every(c => room * shareOf(c) / total >= needOf(c) - 0.5)
        }
        const lines = []
        let line = []
        for (const c of shown) {
            if (line.length > 0 && !fits(line.concat([c]))) {
                lines.push(line)
                line = []
            }
            line.push(c)
        }
        if (line.length > 0)
            lines.push(line)
        const places = []
        let y = 0
        for (const l of lines) {
            let total = 0
            let high = 0
            for (const c of l) {
                total += shareOf(c)
                high = Math.max(high, c.implicitHeight)
            }
            const room = width - spacing * (l.length - 1)
            let x = 0
            for (const c of l) {
                const w = room * shareOf(c) / total
                places.push({ item: c, x: x, y: y, width: w, height: high })
                x += w + spacing
            }
            y += high + rowSpacing
        }
        return { places: places, rows: lines.length, height: Math.max(0, y - rowSpacing) }
    }

    implicitHeight: plan.height
    height: implicitHeight

    onPlanChanged: {
        for (const p of plan.places) {
            p.item.x = p.x
            p.item.y = p.y
            p.item.width = p.width
            p.item.height = p.height
        }
    }
}
