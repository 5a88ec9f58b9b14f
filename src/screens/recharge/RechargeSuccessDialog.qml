import QtQuick
import Tovix

// The recharge was queued: done("again") for RECHARGE AGAIN, done("home") for GO TO HOME.
Rectangle {
    id: dialog

    signal done(var answer)

    implicitHeight: content.implicitHeight + 56
    radius: 24
    color: Theme.dialog.background

    Column {
        id: content
        x: 24
        y: 28
        width: parent.width - 48
        spacing: 14

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 84
            height: 84
            radius: 42
            color: Qt.rgba(0.298, 0.686, 0.314, 0.1)
            Rectangle {
                anchors.centerIn: parent
                width: 56
                height: 56
                radius: 28
                color: Theme.success
                FormGlyph { anchors.centerIn: parent; name: "check"; size: 32; color: "white" }
            }
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "SUBMISSION SUCCESSFUL"
            size: 16
            font.weight: Font.Black
            font.letterSpacing: 0.5
            color: Theme.success
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Your request has been queued. You can track the status in the Home screen history."
            size: 12
            color: Theme.dialog.contentColor
        }
        Item { width: 1; height: 2 }
        Rectangle {
            objectName: "rechargeAgainButton"
            width: parent.width
            height: 50
            radius: 14
            color: Theme.success
            AppText {
                anchors.centerIn: parent
                text: "RECHARGE AGAIN"
                size: 14
                font.weight: Font.Black
                color: "white"
            }
            MouseArea { anchors.fill: parent; onClicked: dialog.done("again") }
        }
        Rectangle {
            objectName: "goToHomeButton"
            width: parent.width
            height: 50
            radius: 14
            color: "transparent"
            border.width: 1.5
            border.color: "grey"
            AppText {
                anchors.centerIn: parent
                text: "GO TO HOME"
                size: 14
                font.weight: Font.Bold
                color: "grey"
            }
            MouseArea { anchors.fill: parent; onClicked: dialog.done("home") }
        }
    }
}
