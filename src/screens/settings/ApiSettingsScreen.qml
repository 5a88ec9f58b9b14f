import QtQuick
import Tovix

// Page 10 of the main shell: the agent's own REST API access, as the signed-in profile holds
// it, under pull-to-refresh (a refresh reads the profile again).
Rectangle {
    id: page
    objectName: "apiSettingsScreen"

    property string screenName
    readonly property ApiSettingsScreenState apiState: api

    color: Theme.pageBackground

    ApiSettingsScreenState {
        id: api
    }

    SecondaryHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        title: "API Settings"
        showBackButton: false
    }

    Spinner {
        objectName: "apiSpinner"
        anchors.centerIn: list
        visible: !api.hasUser
        size: 32
        color: Theme.accent
    }

    Flickable {
        id: list
        objectName: "apiList"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: api.hasUser
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.DragAndOvershootBounds
        flickableDirection: Flickable.VerticalFlick
        clip: true

        Column {
            id: column
            x: 16
            y: 16
            width: list.width - 32
            spacing: 16

            // 1. Status.
            Item {
                objectName: "apiStatusCard"
                width: parent.width
                height: 84
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 2
                    anchors.bottomMargin: -2
                    radius: 16
                    color: Theme.shade
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: Theme.cardColor
                    border.width: 1
                    border.color: Theme.hairline
                }
                Rectangle {
                    id: disc
                    x: 18
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48
                    height: 48
                    radius: 24
                    color: Qt.rgba(api.statusColor.r, api.statusColor.g, api.statusColor.b, 0.12)
                    AppIcon {
                        objectName: "apiStatusIcon"
                        anchors.centerIn: parent
                        name: api.statusIcon
                        size: 28
                        color: api.statusColor
                    }
                }
                Column {
                    anchors.left: disc.right
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    AppText {
                        text: "API Access Status"
                        size: 13
                        color: Theme.hintColor
                    }
                    AppText {
                        objectName: "apiStatusText"
                        text: api.statusText
                        size: 18
                        font.weight: Font.ExtraBold
                        font.letterSpacing: 0.8
                        color: api.statusColor
                    }
                }
            }

            // 2. The key.
            ApiInfoCard {
                objectName: "apiKeyCard"
                width: parent.width
                caption: "YOUR API KEY"
                note: "Keep this key confidential. Never share your API key in publicly accessible code or forums."
                boxHeight: Math.max(52, keyText.implicitHeight + 28)

                ServerText {
                    id: keyText
                    objectName: "apiKeyText"
                    x: 14
                    width: parent.width - x - (keyButtons.visible ? keyButtons.width + 8 : 14)
                    anchors.verticalCenter: parent.verticalCenter
                    // The mask is drawn smaller to stay on one line, down to 10 px; past that,
                    // and a shown key always, it wraps, so all of it can be read.
                    fontSizeMode: api.hasKey && api.isApiKeyObscured ? Text.HorizontalFit : Text.FixedSize
                    minimumPixelSize: 10
                    wrapMode: api.hasKey ? Text.WrapAnywhere : Text.Wrap
                    text: api.keyText
                    font.family: Theme.monoFontFamily
                    font.weight: Font.Bold
                    size: 14
                    color: api.hasKey ? Theme.bodyMedium.color : Theme.grey
                }
                Row {
                    id: keyButtons
                    visible: api.hasKey
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    Item {
                        objectName: "apiKeyEye"
                        width: 40
                        height: 40
                        AppIcon {
                            anchors.centerIn: parent
                            name: api.isApiKeyObscured ? "visibility" : "visibility_off"
                            size: 20
                            color: Theme.hintColor
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: api.toggleKeyVisibility()
                        }
                    }
                    Item {
                        objectName: "apiKeyCopy"
                        width: 40
                        height: 40
                        AppIcon {
                            anchors.centerIn: parent
                            name: "content_copy"
                            size: 20
                            color: Theme.accent
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: api.copyKey()
                        }
                    }
                }
            }

            // 3. The address restriction.
            ApiInfoCard {
                objectName: "apiIpCard"
                width: parent.width
                caption: "IP WHITELIST RESTRICTION"
                note: "Requests originating from other IP addresses will be blocked. Contact your admin to change your whitelisted IPs."
                boxHeight: Math.max(52, ipText.implicitHeight + 28)

                ServerText {
                    id: ipText
                    objectName: "apiIpText"
                    x: 14
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.WrapAnywhere
                    text: api.allowedIpsText
                    font.family: api.hasAllowedIps ? Theme.monoFontFamily : Theme.fontFamily
                    font.weight: api.hasAllowedIps ? Font.Normal : Font.Bold
                    size: api.hasAllowedIps ? 14 : 13
                    color: api.hasAllowedIps ? Theme.bodyMedium.color : Theme.success
                }
            }

            // 4. The documentation.
            AppButton {
                id: docsButton
                objectName: "apiDocsButton"
                width: parent.width
                implicitHeight: 52
                text: ""
                onClicked: api.openDocumentation()
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "menu_book"
                        size: 20
                        color: "white"
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "OPEN REST API DOCUMENTATION"
                        size: 14
                        font.weight: Font.Bold
                        font.letterSpacing: 0.5
                        color: "white"
                    }
                }
            }
        }
    }

    PullToRefresh {
        objectName: "apiPull"
        anchors.fill: list
        flickable: list
        active: api.hasUser
        refreshing: api.refreshing
        onRefresh: api.refresh()
    }
}
