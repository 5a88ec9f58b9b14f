import QtQuick
import Tovix
import QtQuick.Controls
import QtQuick.Controls.Material

// The full page over everything while the biometric lock is active.
Rectangle {
    id: screen

    required property BiometricLockWrapperState lock
    readonly property bool dark: Material.theme === Material.Dark

    color: Theme.pageBackground

    // Nothing under the lock screen can be reached.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 32

        Item {
            width: parent.width
            height: 120

            SoftShadow {
                box: logoCircle
                cornerRadius: logoCircle.radius
                offsetY: 6
                sigma: 5.1
                color: "#26000000"
            }
            Rectangle {
                id: logoCircle
                objectName: "lockLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 120
                height: 120
                radius: 60
                color: "white"
                AppLogo {
                    anchors.fill: parent
                    anchors.margins: 16
                }
            }
        }

        Item { width: 1; height: 28 }

        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Tovix Secured"
            size: 22
            font.weight: Font.Bold
            color: Theme.textHigh
        }

        Item { width: 1; height: 8 }

        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Biometric lock is active. Please authenticate to access your dashboard."
            size: 14
            color: Theme.textMedium
        }

        Item { width: 1; height: 48 }

        Item {
            width: parent.width
            height: 52

            SoftShadow {
                box: unlockButton
                cornerRadius: unlockButton.radius
                offsetY: 1
                sigma: 1.5
                color: "#40000000"
            }
            Rectangle {
                id: unlockButton
                objectName: "unlockButton"
                anchors.fill: parent
                radius: 12
                color: unlockArea.pressed ? Qt.darker(Theme.accent, 1.1) : Theme.accent

                Row {
                    anchors.centerIn: parent
                    spacing: 10
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "fingerprint"
                        size: 22
                        color: "white"
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "UNLOCK WITH BIOMETRICS"
                        size: 15
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
                MouseArea {
                    id: unlockArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: screen.lock.unlock()
                }
            }
        }

        Item { width: 1; height: 18 }

        Item {
            width: parent.width
            height: 40

            Rectangle {
                id: logoutButton
                objectName: "logoutButton"
                anchors.centerIn: parent
                width: logoutRow.implicitWidth + 24
                height: 40
                radius: 20
                color: logoutArea.pressed ? Theme.tint(Theme.danger, 0.12) : "transparent"

                Row {
                    id: logoutRow
                    anchors.centerIn: parent
                    spacing: 8
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "logout"
                        size: 18
                        color: Theme.danger
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "SWITCH ACCOUNT / LOGOUT"
                        size: 13
                        font.weight: Font.DemiBold
                        color: Theme.danger
                    }
                }
                MouseArea {
                    id: logoutArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: screen.lock.logout()
                }
            }
        }
    }
}
