import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovix

// The offer after an OTP sign-in: the account password is checked before biometric sign-in
// is switched on. The offer closes the dialog; a tap outside does not.
Rectangle {
    id: dialog
    property QtObject offer
    property bool hidden: true
    signal done(var answer)

    readonly property bool verifying: offer ? offer.verifying : false

    implicitHeight: content.implicitHeight + 48
    radius: Theme.dialog.radius
    color: Theme.dialog.background

    Column {
        id: content
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 14

        Row {
            spacing: 10
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "fingerprint"
                size: 28
                color: Theme.accent
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Enable Biometrics"
                size: Theme.dialog.titleFont.pixelSize
                font.weight: Theme.dialog.titleFont.weight
                color: Theme.dialog.titleColor
            }
        }
        AppText {
            width: parent.width
            wrapMode: Text.Wrap
            text: "To login instantly with fingerprint, face unlock, or device PIN/pattern next time, please verify your account password."
            size: Theme.dialog.contentFont.pixelSize
            color: Theme.dialog.contentColor
        }
        FieldLabel { text: "Password" }
        AppTextField {
            id: passwordField
            objectName: "offerPassword"
            width: parent.width
            rightPadding: 52
            placeholderText: "Enter account password"
            echoMode: dialog.hidden ? TextInput.Password : TextInput.Normal
            onAccepted: if (dialog.offer) dialog.offer.enable(text)
            Item {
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
                objectName: "skipButton"
                text: "SKIP"
                color: Theme.bodySmall.color
                enabled: !dialog.verifying
                opacity: enabled ? 1 : 0.5
                onClicked: if (dialog.offer) dialog.offer.skip()
            }
            BusyButton {
                objectName: "enableButton"
                implicitHeight: 44
                label: "ENABLE"
                busy: dialog.verifying
                onClicked: if (dialog.offer) dialog.offer.enable(passwordField.text)
            }
        }
    }
}
