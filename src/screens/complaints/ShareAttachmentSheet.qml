import QtQuick
import Tovix

// "Share Attachment": the bottom sheet of the complaint chat's attach button. Answers
// "gallery" or "camera"; a tap outside answers nothing.
DialogFrame {
    id: sheet

    property bool cameraAvailable: true

    placement: "bottom"
    spacing: 20

    AppText {
        text: "Share Attachment"
        size: 18
        font.weight: Font.Bold
    }

    Item {
        width: parent.width
        height: options.implicitHeight + 8

        Row {
            id: options
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 48

            AttachmentOption {
                objectName: "attachGalleryOption"
                label: "Gallery"
                icon: "photo"
                tint: Theme.purple
                onChosen: sheet.done("gallery")
            }
            AttachmentOption {
                objectName: "attachCameraOption"
                label: "Camera"
                icon: "camera_alt"
                tint: Theme.pink
                available: sheet.cameraAvailable
                onChosen: sheet.done("camera")
            }
        }
    }
}
