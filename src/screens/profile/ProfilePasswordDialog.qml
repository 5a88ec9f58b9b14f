import QtQuick
import Tovix

// "Change Password": UPDATE sends a password of six characters or more and closes only when
// the server took it.
DialogFrame {
    id: dialog
    objectName: "passwordDialog"

    property ProfileScreenState profile

    spacing: 12

    AppText {
        text: "Change Password"
        size: 18
        font.weight: Font.Bold
    }
    AppText {
        width: parent.width
        wrapMode: Text.Wrap
        text: "Enter a new strong password (min 6 chars)"
        size: 12
        color: Theme.hintColor
    }
    AppTextField {
        id: field
        objectName: "newPasswordField"
        width: parent.width
        echoMode: TextInput.Password
        placeholderText: "New Password"
        focus: true
        onAccepted: dialog.profile.submitPassword(text)
    }
    Row {
        anchors.right: parent.right
        spacing: 4
        DialogTextButton {
            objectName: "passwordCancelButton"
            text: "CANCEL"
            color: Theme.hintColor
            onClicked: dialog.done(undefined)
        }
        DialogTextButton {
            objectName: "passwordUpdateButton"
            text: "UPDATE"
            bold: true
            busy: dialog.profile && dialog.profile.dialogBusy
            onClicked: dialog.profile.submitPassword(field.text)
        }
    }
}
