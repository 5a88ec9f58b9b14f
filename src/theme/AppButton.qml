import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material.impl
import Tovix

// The themes' raised button: accent fill, radius 12, 16 above and below the label.
T.Button {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    // The label as drawn (shrunk, maybe on two lines), not its height unshrunk.
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentItem.contentHeight + topPadding + bottomPadding)
    topPadding: Theme.button.verticalPadding
    bottomPadding: Theme.button.verticalPadding
    leftPadding: 24
    rightPadding: 24
    font.family: Theme.fontFamily
    font.pixelSize: Math.floor(Theme.button.labelFont.pixelSize * TextScale.factor + 0.001)
    font.weight: Theme.button.labelFont.weight

    // What the label needs at its smallest (a ButtonRow breaks before it is cut).
    readonly property real neededWidth: contentItem.implicitWidth * contentItem.minimumPixelSize
                                        / Math.max(1, font.pixelSize) + leftPadding + rightPadding

    // A narrow button draws its label smaller, down to 10 px, then on two lines; never cut.
    contentItem: Text {
        text: control.text
        // The control's font, which already carries the text scale.
        font: control.font
        color: Theme.button.foreground
        opacity: control.enabled ? 1 : 0.6
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.min(control.font.pixelSize, 10)
        wrapMode: Text.Wrap
    }

    // The raised look: a shadow drawn without shaders, deeper while pressed.
    background: Item {
        implicitWidth: 64

        Rectangle {
            anchors.fill: parent
            anchors.topMargin: control.down ? 3 : 1
            anchors.bottomMargin: control.down ? -3 : -1
            visible: control.enabled
            radius: Theme.button.radius
            color: Qt.rgba(0, 0, 0, 0.16)
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.button.radius
            color: control.enabled ? Theme.button.background : Theme.disabledColor
        }
        Ripple {
            clipRadius: Theme.button.radius
            width: parent.width
            height: parent.height
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: Qt.rgba(1, 1, 1, 0.2)
        }
    }
}
