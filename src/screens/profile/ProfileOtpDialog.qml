import QtQuick
import Tovix

// "OTP Verification Number": the login page's phone field, starting in Sri Lanka with the
// stored number; every edit gives the value SAVE sends. REMOVE only while a number is set.
DialogFrame {
    id: dialog
    objectName: "otpPhoneDialog"

    property ProfileScreenState profile
    property string startNumber
    property bool showRemove: false

    spacing: 12

    AppText {
        width: parent.width
        wrapMode: Text.Wrap
        text: "OTP Verification Number"
        size: 18
        font.weight: Font.Bold
    }
    AppText {
        width: parent.width
        wrapMode: Text.Wrap
        text: "Set a different mobile number with country code (e.g. 9477xxxxxxx) to receive OTP codes if your primary number is not reachable."
        size: 12
        lineHeight: 1.2
        color: Theme.hintColor
    }
    FieldLabel {
        text: "OTP Number"
    }
    PhoneNumberField {
        objectName: "otpPhoneField"
        width: parent.width
        countryCode: "LK"
        startNumber: dialog.startNumber
        onReported: (dial, number) => dialog.profile.otpReported(dial, number)
    }
    Row {
        anchors.right: parent.right
        spacing: 4
        DialogTextButton {
            objectName: "otpRemoveButton"
            visible: dialog.showRemove
            text: "REMOVE"
            color: Theme.danger
            bold: true
            enabled: !(dialog.profile && dialog.profile.dialogBusy)
            onClicked: dialog.profile.removeOtpPhone()
        }
        DialogTextButton {
            objectName: "otpCancelButton"
            text: "CANCEL"
            color: Theme.grey
            onClicked: dialog.done(undefined)
        }
        DialogTextButton {
            objectName: "otpSaveButton"
            text: "SAVE"
            color: Theme.accent
            bold: true
            busy: dialog.profile && dialog.profile.dialogBusy
            onClicked: dialog.profile.saveOtpPhone()
        }
    }
}
