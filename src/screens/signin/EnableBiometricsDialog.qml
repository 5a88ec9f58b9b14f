import QtQuick
import Tovix

// The offer after a password sign-in: answers true (ENABLE) or false (SKIP).
Rectangle {
    id: dialog
    signal done(var answer)

    implicitHeight: content.implicitHeight + 48
    radius: Theme.dialog.radius
    color: Theme.dialog.background

    Column {
        id: content
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 16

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
            text: "Would you like to enable fingerprint, face unlock, or PIN/pattern authentication for faster login next time?"
            size: Theme.dialog.contentFont.pixelSize
            color: Theme.dialog.contentColor
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            TextLink {
                objectName: "skipButton"
                text: "SKIP"
                color: Theme.bodySmall.color
                onClicked: dialog.done(false)
            }
            AppButton {
                objectName: "enableButton"
                text: "ENABLE"
                onClicked: dialog.done(true)
            }
        }
    }
}
