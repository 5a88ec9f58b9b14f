import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import QtQuick.Controls.Material.impl
import Tovix

// The themes' text field: filled, outlined with radius 12; 2 wide in the accent when focused.
T.TextField {
    id: control

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             // What the hint takes as drawn (shrunk, maybe on two lines),
                             // not its height unshrunk.
                             placeholder.contentHeight + topPadding + bottomPadding)

    leftPadding: Theme.field.horizontalPadding
    rightPadding: Theme.field.horizontalPadding
    topPadding: Theme.field.verticalPadding
    bottomPadding: Theme.field.verticalPadding

    font.family: Theme.fontFamily
    font.pixelSize: Math.floor(Theme.bodyLarge.font.pixelSize * TextScale.factor + 0.001)
    color: enabled ? Theme.bodyLarge.color : Theme.disabledColor
    selectionColor: Theme.primary
    selectedTextColor: "white"
    placeholderTextColor: Theme.field.hintColor
    verticalAlignment: TextInput.AlignVCenter

    cursorDelegate: CursorDelegate { }

    PlaceholderText {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.field.hintFont.pixelSize * TextScale.factor + 0.001)
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        // A long hint in a narrow field is drawn smaller, then on two lines, never cut.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.min(font.pixelSize, 10)
        wrapMode: Text.Wrap
        renderType: control.renderType
        visible: !control.length && !control.preeditText
    }

    background: Rectangle {
        implicitWidth: 200
        radius: Theme.field.radius
        color: Theme.field.fill
        border.width: control.activeFocus ? Theme.field.focusedBorderWidth : Theme.field.borderWidth
        border.color: control.activeFocus ? Theme.field.focusedBorderColor : Theme.field.borderColor
    }
}
