import QtQuick
import Tovix

// The optional payment receipt: a box to tap for the gallery, or the picked picture with a
// small button that drops it.
Rectangle {
    id: box

    property url image
    readonly property bool hasImage: image.toString().length > 0
    // What the box stands on: the picture's corners take this colour outside the rounding.
    property color backdrop: Theme.pageBackground

    signal pick()
    signal clear()

    implicitHeight: 120
    radius: 12
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.dividerColor

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: box.pick()
    }

    Column {
        anchors.centerIn: parent
        spacing: 6
        visible: !box.hasImage

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "camera_alt"
            size: 32
            color: Theme.grey
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Click to upload receipt"
            size: 14
            font.weight: Font.Medium
            color: Theme.hintColor
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: ".jpg, .jpeg, .png only"
            size: 11
            color: Theme.hintColor
        }
    }

    Item {
        anchors.fill: parent
        anchors.margins: 1
        visible: box.hasImage
        clip: true

        Image {
            objectName: "receiptPreview"
            anchors.fill: parent
            source: box.image
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize.width: 800
        }
        // Rounded to the border's inner edge.
        RoundedCorners {
            anchors.fill: parent
            ringColor: box.backdrop
            cornerRadius: box.radius - box.border.width
        }
    }

    // The border again, over the picture's corners.
    Rectangle {
        anchors.fill: parent
        visible: box.hasImage
        radius: box.radius
        color: "transparent"
        border.width: box.border.width
        border.color: box.border.color
    }

    Rectangle {
        objectName: "clearReceiptButton"
        visible: box.hasImage
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        width: 28
        height: 28
        radius: 14
        color: Theme.black87

        AppIcon {
            anchors.centerIn: parent
            name: "close"
            size: 16
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: box.clear()
        }
    }
}
