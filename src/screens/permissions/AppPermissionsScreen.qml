import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovix

// The "Permissions Manager" page the app settings open.
Rectangle {
    id: page
    objectName: "appPermissionsScreen"
    color: Theme.pageBackground

    AppPermissionsScreenState { id: manager }

    SecondaryHeader {
        id: header
        width: parent.width
        title: "Permissions Manager"
        showBackButton: true
        navigator: manager.navigator
    }

    Flickable {
        id: scroller
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 20
            width: scroller.width - 40
            spacing: 12

            Item { width: 1; height: 12 }
            AppText {
                text: "Manage App Permissions"
                size: 20
                font.weight: Font.ExtraBold
                color: Theme.bodyLarge.color
            }
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Verify status and configure system permissions for Tovix. Active permissions show in green, while disabled ones show in red."
                size: Theme.bodyMedium.font.pixelSize
                color: Theme.bodySmall.color
                lineHeight: 1.2
            }
            Item { width: 1; height: 8 }
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: manager.isLoading
                running: visible
                Material.accent: Theme.accent
            }
            PermissionCards {
                visible: !manager.isLoading
                width: parent.width
                permissions: manager
            }
        }
    }
}
