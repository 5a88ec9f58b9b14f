import QtQuick
import Tovix

// "Account Profiles" (page 4): the photo and shop, the financial summary, the personal,
// business and access details, app management and sign-out.
Rectangle {
    id: page

    property string screenName

    color: Theme.pageBackground

    ProfileScreenState {
        id: profile
    }

    SecondaryHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        title: "Account Profiles"
        showBackButton: false
    }

    NoticeStrip {
        id: notices
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        banners: profile.banners
    }

    Flickable {
        id: scroll
        objectName: "profileScroll"
        anchors.top: notices.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            x: 16
            y: 24
            width: scroll.width - 32
            spacing: 12

            // The profile header.
            ProfileAvatar {
                objectName: "profileAvatar"
                anchors.horizontalCenter: parent.horizontalCenter
                hasPhoto: profile.header.hasPhoto
                photoLink: profile.header.photoLink
                initial: profile.header.initial
                backdrop: page.color
                onBadgeTapped: hasPhoto ? profile.confirmDeleteImage() : profile.pickAndUploadImage()
            }
            ServerText {
                objectName: "profileShopName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: profile.header.shopName
                size: 20
                font.weight: Font.Bold
            }
            Rectangle {
                objectName: "verifiedPill"
                anchors.horizontalCenter: parent.horizontalCenter
                width: pillRow.implicitWidth + 24
                height: 28
                radius: 14
                color: Qt.rgba(Theme.success.r, Theme.success.g, Theme.success.b, 0.12)
                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 6
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "verified"
                        size: 15
                        color: Theme.success
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "VERIFIED PARTNER"
                        size: 11
                        font.weight: Font.Bold
                        font.letterSpacing: 0.8
                        color: Theme.success
                    }
                }
            }

            Item { width: 1; height: 4 }

            ProfileSectionTitle { title: "Financial Summary" }
            ProfileCardGroup {
                objectName: "financialCard"
                width: parent.width
                Repeater {
                    model: profile.financialRows
                    delegate: Item {
                        required property var modelData
                        objectName: modelData.divider ? "financialDivider" : "financialRow"
                        width: parent ? parent.width : 0
                        height: modelData.divider ? 17 : Math.max(44, figure.height + 16)
                        Rectangle {
                            visible: modelData.divider
                            anchors.centerIn: parent
                            width: parent.width - 36
                            height: 1
                            color: Theme.dividerColor
                        }
                        AppText {
                            visible: !modelData.divider
                            x: 18
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.label || ""
                            size: 14
                            color: Theme.bodySmall.color
                        }
                        FitText {
                            id: figure
                            objectName: "financialAmount"
                            visible: !modelData.divider
                            anchors.right: parent.right
                            width: Math.min(implicitWidth, parent.width * 0.5 - 18)
                            horizontalAlignment: Text.AlignRight
                            anchors.rightMargin: 18
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.amount || ""
                            size: 15
                            font.weight: modelData.bold ? Font.ExtraBold : Font.DemiBold
                            color: modelData.tone === "accent" ? Theme.accent
                                 : modelData.tone === "danger" ? Theme.danger : Theme.bodyMedium.color
                        }
                    }
                }
            }

            Item { width: 1; height: 4 }
            ProfileSectionTitle { title: "Personal Information" }
            ProfileRows { width: parent.width; rows: profile.personalRows; onActivated: (edit, action) => profile.activateRow(edit, action) }

            Item { width: 1; height: 4 }
            ProfileSectionTitle { title: "Business & Location" }
            ProfileRows { width: parent.width; rows: profile.businessRows; onActivated: (edit, action) => profile.activateRow(edit, action) }

            Item { width: 1; height: 4 }
            ProfileSectionTitle { title: "Account Access" }
            ProfileRows { width: parent.width; rows: profile.accessRows; onActivated: (edit, action) => profile.activateRow(edit, action) }

            Item { width: 1; height: 4 }
            ProfileSectionTitle { title: "App Management" }
            ProfileRows { width: parent.width; rows: profile.managementRows; onActivated: (edit, action) => profile.activateRow(edit, action) }

            Item { width: 1; height: 4 }
            ProfileCardGroup {
                width: parent.width
                ProfileSettingsItem {
                    objectName: "signOutRow"
                    icon: "logout"
                    label: "Sign Out"
                    value: "Sign Out"
                    action: "signout"
                    tone: "danger"
                    onActivated: (edit, action) => profile.activateRow(edit, action)
                }
            }
        }
    }
}
