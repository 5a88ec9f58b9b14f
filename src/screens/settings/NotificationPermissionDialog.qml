import QtQuick
import Tovix

// Asks before the system's notification-access page opens: ENABLE answers "enable", CANCEL
// and a tap outside answer nothing.
DialogFrame {
    id: dialog

    spacing: 14

    Row {
        width: parent.width
        spacing: 10
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "shield"
            size: 26
            color: Theme.accent
        }
        FitText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - 36)
            text: "Notification Permission"
            size: 19
            font.weight: Font.Bold
            color: Theme.dialog.titleColor
        }
    }
    AppText {
        width: parent.width
        wrapMode: Text.Wrap
        text: "To detect and autofill OTPs automatically, Tovix needs notification access. Please enable notification access for Tovix in the next screen."
        color: Theme.dialog.contentColor
        lineHeight: 1.2
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        TextLink {
            objectName: "cancelPermissionButton"
            text: "CANCEL"
            color: Theme.bodySmall.color
            onClicked: dialog.done(undefined)
        }
        AppButton {
            objectName: "enablePermissionButton"
            text: "ENABLE"
            onClicked: dialog.done("enable")
        }
    }
}
