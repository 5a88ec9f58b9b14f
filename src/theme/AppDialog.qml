import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovix

// The themes' dialog: radius 20, no tint; title 18 bold; Labels inside take the content
// font and colour.
Dialog {
    id: control

    font.family: Theme.fontFamily
    font.pixelSize: Math.floor(Theme.dialog.contentFont.pixelSize * TextScale.factor + 0.001)
    Material.foreground: Theme.dialog.contentColor

    background: Rectangle {
        radius: Theme.dialog.radius
        color: Theme.dialog.background

        Elevation {
            objectName: "dialogElevation"
            level: 24
            radius: parent.radius
        }
    }

    header: ServerText {
        text: control.title
        visible: control.title.length > 0
        elide: Text.ElideRight
        padding: 24
        bottomPadding: 0
        size: Theme.dialog.titleFont.pixelSize
        font.weight: Theme.dialog.titleFont.weight
        color: Theme.dialog.titleColor
    }
}
