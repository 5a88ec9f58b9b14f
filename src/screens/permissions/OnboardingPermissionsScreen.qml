import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovix

// The page of "/permissions": the three cards and the continue button.
Rectangle {
    id: page
    objectName: "onboardingPermissionsScreen"
    color: Theme.pageBackground

    OnboardingPermissionsScreenState { id: onboarding }

    Row {
        id: top
        x: 20
        y: 20
        spacing: 12
        AppLogo {
            width: 40
            height: 40
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Tovix Setup"
            size: 18
            font.weight: Font.Bold
            color: Theme.bodyLarge.color
        }
    }

    Flickable {
        id: scroller
        anchors.top: top.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottom.top
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 20
            width: scroller.width - 40
            spacing: 12

            Item { width: 1; height: 8 }
            AppText {
                text: "Welcome to Tovix"
                size: 24
                font.weight: Font.ExtraBold
                color: Theme.bodyLarge.color
            }
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Before you login, please enable the required permissions. We value your privacy and only use details to process your recharges and payments securely."
                size: Theme.bodyMedium.font.pixelSize
                color: Theme.bodySmall.color
                lineHeight: 1.2
            }
            Item { width: 1; height: 8 }
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: onboarding.isLoading
                running: visible
                Material.accent: Theme.accent
            }
            PermissionCards {
                visible: !onboarding.isLoading
                width: parent.width
                permissions: onboarding
            }
        }
    }

    Item {
        id: bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 54 + 40

        Rectangle {
            id: continueButton
            objectName: "continueButton"
            x: 20
            y: 20
            width: parent.width - 40
            height: 54
            radius: 12
            color: onboarding.allGranted ? Theme.accent : "#FFBDBDBD"
            opacity: continueArea.pressed ? 0.85 : 1

            Row {
                anchors.centerIn: parent
                spacing: 8
                AppText {
                    objectName: "continueLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: onboarding.allGranted ? "GET STARTED" : "ENABLE REQUIRED PERMISSIONS"
                    size: 15
                    font.weight: Font.Bold
                    font.letterSpacing: 0.5
                    color: "white"
                }
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow_forward"
                    size: 20
                    color: "white"
                }
            }
            MouseArea {
                id: continueArea
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: onboarding.continueOn()
            }
        }
    }
}
