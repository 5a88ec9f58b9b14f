import QtQuick
import QtQuick.Controls
import Tovix

// The main shell's drawer: the agent's header with the theme button, the logo band and the
// entries. Every entry closes the drawer first, then acts.
AppDrawer {
    id: drawer

    required property MainShellState shell

    readonly property color bodyColor: Theme.bodyMedium.color
    readonly property bool dark: Theme.dark

    width: Math.min(304, parent ? parent.width * 0.85 : 304)
    edge: Qt.LeftEdge

    // The page behind darkens the same in both themes.
    Overlay.modal: Rectangle {
        color: Theme.scrim
    }

    function act(run) {
        drawer.close()
        run()
    }

    // The entries, top to bottom; the two API entries only with API access.
    readonly property var entries: {
        const list = [
            { label: "Dashboard", icon: "grid_view", page: ShellPage.Home },
            { label: "Scheme", icon: "percent", page: ShellPage.Commission },
            { label: "My Earnings", icon: "coin", page: ShellPage.Earnings },
            { label: "Transaction History", icon: "receipt", page: ShellPage.Statement },
            { label: "Complaints", icon: "chat_bubble", page: ShellPage.ComplaintList },
            { label: "AI Assistant", icon: "robot", page: ShellPage.Assistant },
            { label: "Add Funds", icon: "add_circle", page: ShellPage.AddFunds }
        ]
        if (drawer.shell.apiAccess) {
            list.push({ label: "API Settings", icon: "api", page: ShellPage.ApiSettings })
            list.push({ label: "REST API Docs", icon: "description", page: -1 })
        }
        return list
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            width: parent.width

            // 1. The agent's header.
            Item {
                id: header
                width: parent.width
                height: headerColumn.implicitHeight + 56

                DiagonalGradient {
                    anchors.fill: parent
                    startColor: Theme.brandStart
                    endColor: Theme.brandEnd
                }

                Item {
                    objectName: "themeButton"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.topMargin: 8
                    anchors.rightMargin: 8
                    width: 44
                    height: 44

                    // Named after the theme drawn, so it always names the one a tap brings,
                    // also while the choice is being stored.
                    readonly property string tip: "Switch to " + (Theme.dark ? "Light" : "Dark") + " Mode"

                    AppIcon {
                        anchors.centerIn: parent
                        name: Theme.dark ? "light_mode" : "dark_mode"
                        size: 24
                        color: "white"
                    }
                    MouseArea {
                        id: themeArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: drawer.shell.toggleTheme()
                    }
                    // Its own tooltip: the shared one keeps the text it had when the pointer
                    // came, so it would name the old theme after a tap.
                    ToolTip {
                        objectName: "themeTip"
                        visible: themeArea.containsMouse
                        delay: 600
                        text: parent.tip
                    }
                }

                Column {
                    id: headerColumn
                    y: 36
                    width: parent.width
                    spacing: 0

                    // The avatar: the photo in a ring, or the first letter.
                    Rectangle {
                        id: avatar
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 108
                        height: 108
                        radius: 54
                        color: Theme.cardColor

                        // The photo comes cut to a circle, so every renderer shows it round.
                        Image {
                            id: photo
                            objectName: "avatarPhoto"
                            anchors.fill: parent
                            source: NetworkImages.roundSource(drawer.shell.photoLink, NetworkImages.revision)
                            sourceSize: Qt.size(216, 216)
                            fillMode: Image.PreserveAspectCrop
                            visible: status === Image.Ready
                            asynchronous: true
                        }
                        ServerText {
                            objectName: "avatarLetter"
                            anchors.centerIn: parent
                            visible: photo.status !== Image.Ready
                            text: drawer.shell.avatarLetter
                            size: 36
                            font.weight: Font.Bold
                            color: Theme.accent
                        }
                        // The 3-point ring.
                        Rectangle {
                            anchors.fill: parent
                            radius: 54
                            color: "transparent"
                            border.width: 3
                            border.color: "white"
                        }
                    }

                    Item { width: 1; height: 14 }

                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 6
                        // A long name is drawn smaller, then on more lines.
                        FitText {
                            objectName: "drawerName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, header.width - 64)
                            horizontalAlignment: Text.AlignHCenter
                            text: drawer.shell.userName
                            size: 20
                            font.weight: Font.Bold
                            color: "white"
                        }
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "verified"
                            size: 20
                            color: "white"
                        }
                    }

                    Item { width: 1; height: 4 }

                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "VERIFIED PARTNER"
                        size: 12
                        font.weight: Font.Bold
                        font.letterSpacing: 1.2
                        color: Qt.rgba(1, 1, 1, 0.9)
                    }
                }
            }

            // 2. The logo band.
            Rectangle {
                width: parent.width
                height: 70
                color: Theme.cardColor
                Row {
                    anchors.centerIn: parent
                    spacing: 10
                    AppLogo {
                        width: 40
                        height: 40
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Tovix"
                        size: 24
                        font.weight: Font.ExtraBold
                        color: Theme.heading
                    }
                }
            }

            // 3.
            AppDivider { width: parent.width }

            Item { width: 1; height: 8 }

            // 4. The entries.
            Repeater {
                model: drawer.entries

                delegate: Item {
                    id: entry
                    required property var modelData
                    objectName: "drawerEntry:" + modelData.label
                    width: content.width
                    height: 48

                    Rectangle {
                        anchors.fill: parent
                        color: entryArea.pressed ? Qt.rgba(1, 0.42, 0.21, 0.1) : "transparent"
                    }
                    Row {
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 20
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: entry.modelData.icon
                            size: 26
                            color: Theme.iconColor
                        }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.modelData.label
                            size: 15
                            font.weight: Font.DemiBold
                            color: drawer.bodyColor
                        }
                    }
                    MouseArea {
                        id: entryArea
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            const page = entry.modelData.page
                            drawer.act(() => page < 0 ? drawer.shell.openApiDocs() : drawer.shell.setTabIndex(page))
                        }
                    }
                }
            }

            Item { width: 1; height: 8 }

            AppDivider {
                x: 20
                width: parent.width - 40
            }

            Item { width: 1; height: 8 }

            Item {
                objectName: "drawerEntry:Logout"
                width: parent.width
                height: 48
                Rectangle {
                    anchors.fill: parent
                    color: logoutArea.pressed ? Qt.rgba(0.94, 0.33, 0.31, 0.1) : "transparent"
                }
                Row {
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 20
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "logout"
                        size: 26
                        color: Theme.danger
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Logout"
                        size: 15
                        font.weight: Font.DemiBold
                        color: Theme.danger
                    }
                }
                MouseArea {
                    id: logoutArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: drawer.act(() => drawer.shell.logout())
                }
            }

            // 5.
            Item { width: 1; height: 20 }
        }
    }
}
