import QtQuick
import Tovix
import QtQuick.Shapes

// A small set of line and fill icons drawn from 24x24 path data, so no icon font is needed.
Item {
    id: icon

    property string name
    property color color: "black"
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    readonly property var glyphs: ({
        "arrow_back": { d: "M20 11H7.83l5.59-5.59L12 4l-8 8 8 8 1.41-1.41L7.83 13H20v-2z" },
        "menu": { d: "M3 18h18v-2H3v2zm0-5h18v-2H3v2zm0-7v2h18V6H3z" },
        "campaign": { d: "M18 11v2h4v-2h-4zm-2 6.61c.96.71 2.21 1.65 3.2 2.39.4-.53.8-1.07 1.2-1.6-.99-.74-2.24-1.68-3.2-2.4-.4.54-.8 1.08-1.2 1.61zM20.4 5.6c-.4-.53-.8-1.07-1.2-1.6-.99.74-2.24 1.68-3.2 2.4.4.53.8 1.07 1.2 1.6.96-.72 2.21-1.65 3.2-2.4zM4 9c-1.1 0-2 .9-2 2v2c0 1.1.9 2 2 2h1v4h2v-4h1l5 3V6L8 9H4zm11.5 3c0-1.33-.58-2.53-1.5-3.35v6.69c.92-.81 1.5-2.01 1.5-3.34z" },
        "power": { d: "M13 3h-2v10h2V3zm4.83 2.17l-1.42 1.42C17.99 7.86 19 9.81 19 12c0 3.87-3.13 7-7 7s-7-3.13-7-7c0-2.19 1.01-4.14 2.58-5.42L6.17 5.17C4.23 6.82 3 9.26 3 12c0 4.97 4.03 9 9 9s9-4.03 9-9c0-2.74-1.23-5.18-3.17-6.83z" },
        "wifi_off": { d: "M23.64 7c-.45-.34-4.93-4-11.64-4-1.5 0-2.89.19-4.15.48L18.18 13.8 23.64 7zm-6.6 8.22L3.27 1.44 2 2.72l2.05 2.06C1.91 5.76.59 6.82.36 7l11.63 14.49.01.01.01-.01 3.9-4.86 3.32 3.32 1.27-1.27-3.46-3.46z" },
        "logout": { d: "M17 7l-1.41 1.41L18.17 11H8v2h10.17l-2.58 2.58L17 17l5-5zM4 5h8V3H4c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h8v-2H4V5z" },
        "bolt": { d: "M11 21h-1l1-7H7.5c-.88 0-.33-.75-.31-.78C8.48 10.94 10.42 7.54 13 3h1l-1 7h3.51c.4 0 .62.19.4.66C12.97 17.55 11 21 11 21z" },
        "water_drop": { d: "M12 2c-5.33 4.55-8 8.48-8 11.8 0 4.98 3.8 8.2 8 8.2s8-3.22 8-8.2c0-3.32-2.67-7.25-8-11.8z" },
        "open_in_new": { d: "M19 19H5V5h7V3H5c-1.11 0-2 .9-2 2v14c0 1.1.89 2 2 2h14c1.1 0 2-.9 2-2v-7h-2v7zM14 3v2h3.59l-9.83 9.83 1.41 1.41L19 6.41V10h2V3h-7z" },
        "fingerprint": { stroke: true, d: "M4.6 9.4C6.1 6.3 8.9 4.6 12 4.6s5.9 1.7 7.4 4.8M6.9 19.2C6.1 17.4 5.9 15 6.2 12.8 6.8 9.7 9.1 7.6 12 7.6s5.2 2.1 5.8 5.2c.2 1.2.2 2.4 0 3.6M9.6 20.6c-.8-1.8-1.1-4-.8-6.3.3-2.2 1.5-3.7 3.2-3.7s2.9 1.3 3.1 3.2c.2 1.9 0 3.7-.6 5.4M12 13.6c0 2.5.5 4.8 1.5 6.9" }
    })

    readonly property var glyph: glyphs[name] !== undefined ? glyphs[name] : null

    Shape {
        anchors.fill: parent
        visible: icon.glyph !== null
        layer.enabled: true
        layer.samples: 4
        layer.smooth: true

        ShapePath {
            scale: Qt.size(icon.size / 24, icon.size / 24)
            fillColor: icon.glyph && icon.glyph.stroke ? "transparent" : icon.color
            strokeColor: icon.glyph && icon.glyph.stroke ? icon.color : "transparent"
            strokeWidth: icon.glyph && icon.glyph.stroke ? 1.8 * icon.size / 24 : 0
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.glyph ? icon.glyph.d : "" }
        }
    }
}
