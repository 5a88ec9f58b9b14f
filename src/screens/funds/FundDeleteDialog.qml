import QtQuick
import Tovix

// "Delete Request": done(true) for Yes, done(false) for No.
DialogFrame {
    id: dialog

    AppText {
        text: "Delete Request"
        size: 18
        font.weight: Font.Bold
        color: Theme.dialog.titleColor
    }
    AppText {
        width: parent.width
        wrapMode: Text.Wrap
        text: "Are you sure you want to delete this pending request?"
        color: Theme.dialog.contentColor
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        Rectangle {
            objectName: "deleteNoButton"
            width: 72
            height: 40
            radius: 10
            color: "transparent"
            AppText {
                anchors.centerIn: parent
                text: "No"
                font.weight: Font.DemiBold
                color: Theme.hintColor
            }
            MouseArea { anchors.fill: parent; onClicked: dialog.done(false) }
        }
        Rectangle {
            objectName: "deleteYesButton"
            width: 72
            height: 40
            radius: 10
            color: Theme.danger
            AppText {
                anchors.centerIn: parent
                text: "Yes"
                font.weight: Font.Bold
                color: Theme.onAccent
            }
            MouseArea { anchors.fill: parent; onClicked: dialog.done(true) }
        }
    }
}
