import QtQuick
import Tovix

// A fund request's receipt picture, with a title bar and its close button.
DialogFrame {
    id: dialog

    property string link

    padding: 16
    spacing: 12

    Item {
        width: parent.width
        height: 36
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Receipt"
            size: 17
            font.weight: Font.Bold
            color: Theme.dialog.titleColor
        }
        Rectangle {
            objectName: "receiptCloseButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 18
            color: Theme.shade
            AppIcon {
                anchors.centerIn: parent
                name: "close"
                size: 20
                color: Theme.iconColor
            }
            MouseArea { anchors.fill: parent; onClicked: dialog.done(undefined) }
        }
    }
    NetworkImage {
        objectName: "receiptImage"
        width: parent.width
        height: Math.round(width * 1.25)
        link: dialog.link
        placeholder: "spinner"
        spinnerColor: Theme.accent
        fallback: Component {
            Item {
                AppIcon {
                    anchors.centerIn: parent
                    name: "error_outline"
                    size: 40
                    color: Theme.danger
                }
            }
        }
    }
}
