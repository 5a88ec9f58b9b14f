import QtQuick
import Tovix

// A yes-or-no question through DialogHost: a title, a text, "CANCEL" and one action (red and
// bold unless told otherwise). The action answers `actionValue`; CANCEL answers nothing.
DialogFrame {
    id: dialog

    property string title
    property string text
    property string actionText
    property var actionValue: true
    property color actionColor: Theme.danger

    spacing: 12

    AppText {
        objectName: "questionTitle"
        width: parent.width
        wrapMode: Text.Wrap
        text: dialog.title
        size: 18
        font.weight: Font.Bold
    }
    AppText {
        objectName: "questionText"
        width: parent.width
        wrapMode: Text.Wrap
        text: dialog.text
        size: 14
        lineHeight: 1.3
        color: Theme.bodySmall.color
    }
    Row {
        anchors.right: parent.right
        spacing: 4
        DialogTextButton {
            objectName: "questionCancelButton"
            text: "CANCEL"
            color: Theme.hintColor
            onClicked: dialog.done(undefined)
        }
        DialogTextButton {
            objectName: "questionActionButton"
            text: dialog.actionText
            color: dialog.actionColor
            bold: true
            onClicked: dialog.done(dialog.actionValue)
        }
    }
}
