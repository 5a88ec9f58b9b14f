import QtQuick
import QtQuick.Window
import Tovix

// The 110 px round photo in an accent ring, or the pale disc with the name's initial; the
// badge at its lower right removes the photo or picks a new one.
Item {
    id: avatar

    property bool hasPhoto: false
    property string photoLink
    property string initial: "U"
    // What lies behind the avatar: the corners of a square photo are painted over with it.
    property color backdrop: Theme.pageBackground

    signal badgeTapped()

    width: 110
    height: 110

    Item {
        id: circle
        anchors.fill: parent

        Rectangle {
            objectName: "avatarPlaceholder"
            anchors.fill: parent
            radius: width / 2
            color: Theme.avatarDisc
            visible: !avatar.hasPhoto || photo.failed
            AppText {
                objectName: "avatarInitial"
                anchors.centerIn: parent
                text: avatar.initial
                textFormat: Text.PlainText
                size: 44
                font.weight: Font.Bold
                color: Theme.accent
            }
        }

        NetworkImage {
            id: photo
            objectName: "avatarPhoto"
            anchors.fill: parent
            visible: avatar.hasPhoto && !failed
            link: avatar.hasPhoto ? avatar.photoLink : ""
            fillMode: Image.PreserveAspectCrop
            decodeSize: Qt.size(220, 220)
            placeholder: "spinner"
            spinnerColor: Theme.accent
        }

        // Rounds the photo on every renderer: the square's corners in the backdrop's colour,
        // a picture drawn once.
        Image {
            anchors.fill: parent
            visible: photo.visible
            readonly property real pixels: Math.ceil(110 * (Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1))
            sourceSize: Qt.size(pixels, pixels)
            source: IconGlyphs.shape("M0 0H110V110H0Z M55 0A55 55 0 1 0 55 110A55 55 0 1 0 55 0Z", avatar.backdrop,
                                     110, 110, true)
        }

        // The accent ring.
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 3
            border.color: Theme.accent
        }
    }

    Rectangle {
        objectName: avatar.hasPhoto ? "removePhotoBadge" : "changePhotoBadge"
        x: parent.width - width - 2
        y: parent.height - height - 2
        width: 34
        height: 34
        radius: 17
        color: avatar.hasPhoto ? Theme.danger : Theme.accent
        border.width: 2
        border.color: avatar.backdrop
        AppIcon {
            anchors.centerIn: parent
            name: avatar.hasPhoto ? "delete" : "camera_alt"
            size: 17
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            cursorShape: Qt.PointingHandCursor
            onClicked: avatar.badgeTapped()
        }
    }
}
