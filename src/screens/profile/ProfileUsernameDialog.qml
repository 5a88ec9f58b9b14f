import QtQuick
import Tovix

// "Update Username": starts with the current one; SAVE sends four characters or more and
// closes only when the server took it.
DialogFrame {
    id: dialog
    objectName: "usernameDialog"

    property ProfileScreenState profile
    property string startText

    spacing: 12

    AppText {
        text: "Update Username"
        size: 18
        font.weight: Font.Bold
    }
    AppText {
        width: parent.width
        wrapMode: Text.Wrap
        text: "Choose a unique identifier (min 4 chars)"
        size: 12
        color: Theme.hintColor
    }
    AppTextField {
        id: field
        objectName: "newUsernameField"
        width: parent.width
        placeholderText: "New username"
        text: dialog.startText
        focus: true
        onAccepted: dialog.profile.submitUsername(text)
    }
    Row {
        anchors.right: parent.right
        spacing: 4
        DialogTextButton {
            objectName: "usernameCancelButton"
            text: "CANCEL"
            color: Theme.hintColor
            onClicked: dialog.done(undefined)
        }
        DialogTextButton {
            objectName: "usernameSaveButton"
            text: "SAVE"
            bold: true
            busy: dialog.profile && dialog.profile.dialogBusy
            onClicked: dialog.profile.submitUsername(field.text)
        }
    }
}
