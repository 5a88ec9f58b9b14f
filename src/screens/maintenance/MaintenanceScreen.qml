import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovix

// The page of "/maintenance": the service is offline, the money is safe, re-check or ask
// support on WhatsApp.
Rectangle {
    id: page

    property string screenName
    readonly property MaintenanceScreenState screenState: maintenance
    readonly property bool dark: Theme.dark

    // The glow strength, 0.85 to 1.15, 2 s each way while the page lives, on the motion clock.
    readonly property real glow: glowing.value
    SteppedAnimation {
        id: glowing
        from: 0.85
        to: 1.15
        duration: 2000
        easing.type: Easing.InOutQuad
        loops: SteppedAnimation.Infinite
        alternate: true
        running: true
    }

    color: Theme.pageBackground

    MaintenanceScreenState {
        id: maintenance
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(column.implicitHeight + 64, height)
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: Math.min(scroller.width - 56, 480)
            x: (scroller.width - width) / 2
            y: Math.max(32, (scroller.contentHeight - implicitHeight) / 2)
            spacing: 0

            // The glowing emblem.
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 240
                height: 240

                // The glow: orange at 12 % x g, spread 10 x g, fading out over 30 x g.
                RadialFill {
                    id: glowFill
                    anchors.fill: parent
                    readonly property real inner: 70 + 10 * page.glow
                    readonly property real outer: inner + 30 * page.glow
                    readonly property color orange: Qt.rgba(1, 0.596, 0, 0.12 * page.glow)
                    radius: outer
                    stops: [[0, orange], [inner / outer, orange], [1, Qt.rgba(1, 0.596, 0, 0)]]
                }
                Rectangle {
                    objectName: "maintenanceEmblem"
                    anchors.centerIn: parent
                    width: 140
                    height: 140
                    radius: 70
                    color: Qt.rgba(1, 0.596, 0, 0.08)

                    Rectangle {
                        anchors.centerIn: parent
                        width: 90
                        height: 90
                        radius: 45
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: "#FFFFA726" }
                            GradientStop { position: 1; color: Theme.accent }
                        }
                        rotation: 45
                        AppIcon {
                            anchors.centerIn: parent
                            rotation: -45
                            name: "construction"
                            size: 44
                            color: "white"
                        }
                    }
                }
            }

            Item { width: 1; height: 0 }

            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Temporary Maintenance"
                size: 24
                font.weight: Font.ExtraBold
                color: Theme.heading
            }

            Item { width: 1; height: 12 }

            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "The web application is temporarily offline for scheduled system updates and maintenance."
                size: 15
                lineHeight: 1.3
                color: Theme.bodySmall.color
            }

            Item { width: 1; height: 24 }

            // The note that the money is safe.
            Rectangle {
                width: parent.width
                height: note.implicitHeight + 28
                radius: 14
                color: Qt.rgba(1, 0.596, 0, page.dark ? 0.12 : 0.08)
                border.width: 1
                border.color: Qt.rgba(1, 0.596, 0, 0.3)

                Row {
                    id: note
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 32
                    spacing: 12
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "shield"
                        size: 24
                        color: Theme.orange
                    }
                    AppText {
                        width: parent.width - 36
                        anchors.verticalCenter: parent.verticalCenter
                        wrapMode: Text.Wrap
                        text: "Your funds, balances, and security remain completely safe and protected."
                        size: 13
                        font.weight: Font.Medium
                        color: page.dark ? "#FFFFCC80" : "#FFE65100"
                    }
                }
            }

            Item { width: 1; height: 32 }

            AppButton {
                id: recheckButton
                objectName: "recheckButton"
                width: parent.width
                height: 54
                topPadding: 0
                bottomPadding: 0
                enabled: !maintenance.isChecking
                text: maintenance.isChecking ? "" : "RECHECK STATUS"
                font.family: Theme.fontFamily
                font.pixelSize: 15 * TextScale.factor
                font.weight: Font.Bold
                font.letterSpacing: 1
                onClicked: maintenance.checkSystemStatus()

                BusyIndicator {
                    objectName: "recheckSpinner"
                    anchors.centerIn: parent
                    width: 26
                    height: 26
                    visible: maintenance.isChecking
                    running: visible
                    Material.accent: "white"
                }
            }

            Item { width: 1; height: 14 }

            // The outlined green button.
            Rectangle {
                objectName: "whatsAppButton"
                width: parent.width
                height: 54
                radius: 12
                color: whatsAppArea.pressed ? Qt.rgba(0.298, 0.686, 0.314, 0.12) : "transparent"
                border.width: 1.5
                border.color: Theme.success

                // On a narrow window the label is drawn smaller, then on two lines, clear of
                // the edge.
                Row {
                    id: whatsAppContent
                    anchors.centerIn: parent
                    spacing: 10
                    AppIcon {
                        id: whatsAppIcon
                        anchors.verticalCenter: parent.verticalCenter
                        name: "support_agent"
                        size: 22
                        color: Theme.success
                    }
                    FitText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.parent.width - 32 - whatsAppIcon.width - whatsAppContent.spacing)
                        text: "CONTACT WHATSAPP SUPPORT"
                        size: 14
                        font.weight: Font.Bold
                        font.letterSpacing: 0.5
                        color: Theme.success
                    }
                }
                MouseArea {
                    id: whatsAppArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: maintenance.launchWhatsAppSupport()
                }
            }

            Item { width: 1; height: 32 }

            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "We appreciate your patience. Back online soon!"
                size: 12
                color: page.dark ? Qt.rgba(1, 1, 1, 0.38) : Qt.rgba(0, 0, 0, 0.38)
            }
        }
    }
}
