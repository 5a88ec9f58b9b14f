import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tovix

// The themes' card: radius 12 with a 1-wide border; in a layout it keeps the card margins.
T.Pane {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 16

    Layout.leftMargin: Theme.card.horizontalMargin
    Layout.rightMargin: Theme.card.horizontalMargin
    Layout.topMargin: Theme.card.verticalMargin
    Layout.bottomMargin: Theme.card.verticalMargin

    // The shadow is drawn without shaders, so the card looks the same on every renderer.
    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: Theme.card.elevation
            anchors.bottomMargin: -Theme.card.elevation
            visible: Theme.card.elevation > 0
            radius: Theme.card.radius
            color: Qt.rgba(0, 0, 0, 0.08)
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.card.radius
            color: Theme.card.color
            border.width: Theme.card.borderWidth
            border.color: Theme.card.borderColor
        }
    }
}
