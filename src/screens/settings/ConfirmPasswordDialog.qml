import QtQuick
import Tovix

// "Confirm Password": the account password is checked by a full sign-in before biometric
// sign-in is switched on. Only a check that passed closes it with the password; CANCEL
// closes it with nothing. A tap outside does not close it.
DialogFrame {
    id: dialog

    property QtObject check
    property bool hidden: true
    readonly property bool verifying: check ? check.verifying : false

    spacing: 14

    AppText {
        text: "Confirm Password"
        size: 20
        font.weight: Font.Bold
        color: Theme.dialog.titleColor
    }
    AppText {
        width: parent.width
        wrapMode: Text.Wrap
        text: "Enter your password to securely enable biometric login."
        color: Theme.dialog.contentColor
    }
    FieldLabel { text: "Password" }
    AppTextField {
        id: passwordField
        objectName: "confirmPasswordField"
        width: parent.width
        rightPadding: 52
        placeholderText: "Enter account password"
        echoMode: dialog.hidden ? TextInput.Password : TextInput.Normal
        enabled: !dialog.verifying
        onAccepted: if (dialog.check) dialog.check.verify(text)
        Item {
            objectName: "confirmPasswordEye"
            anchors.right: parent.right
            width: 48
            height: parent.height
            AppIcon {
                anchors.centerIn: parent
                name: dialog.hidden ? "visibility_off" : "visibility"
                size: 22
                color: Theme.field.iconColor
            }
            MouseArea {
                anchors.fill: parent
                onClicked: dialog.hidden = !dialog.hidden
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        TextLink {
            objectName: "cancelPasswordButton"
            text: "CANCEL"
            color: Theme.bodySmall.color
            enabled: !dialog.verifying
            opacity: enabled ? 1 : 0.5
            onClicked: dialog.done(undefined)
        }
        BusyButton {
            objectName: "verifyPasswordButton"
            implicitHeight: 44
            label: "VERIFY"
            busy: dialog.verifying
            onClicked: if (dialog.check) dialog.check.verify(passwordField.text)
        }
    }
}
