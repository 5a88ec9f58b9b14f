import QtQuick
import Tovix

// "/settings": biometric sign-in, OTP autofill, the printer, the theme and pull-to-refresh.
// Every switch shows what the page's state holds; a change is written at once.
Rectangle {
    id: page
    objectName: "appSettingsScreen"

    property string screenName
    readonly property AppSettingsScreenState settingsState: settings

    color: Theme.pageBackground

    AppSettingsScreenState {
        id: settings
    }

    SecondaryHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        title: "App Settings"
        showBackButton: true
        navigator: settings.navigator
    }

    Flickable {
        id: scroller
        objectName: "settingsList"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 16
            y: 8
            width: scroller.width - 32
            spacing: 0

            SettingsSectionHeader { width: parent.width; title: "Security & Biometrics" }
            SettingsCardGroup {
                width: parent.width
                SettingSwitchRow {
                    objectName: "biometricRow"
                    switchName: "biometricSwitch"
                    divider: false
                    title: "Biometric Authentication"
                    subtitle: "Fingerprint, Face ID, PIN, pattern fallback"
                    iconName: "fingerprint"
                    checked: settings.isBiometricEnabled
                    onToggled: (value) => settings.toggleBiometrics(value)
                }
                SettingRow {
                    objectName: "permissionsManagerRow"
                    title: "App Permissions Manager"
                    subtitle: "Manage system permissions and setup guides"
                    iconName: "shield"
                    iconColor: Theme.indigo
                    onClicked: settings.openPermissionsManager()
                    AppIcon {
                        name: "chevron_right"
                        size: 24
                        color: Theme.hintColor
                    }
                }
            }

            SettingsSectionHeader { width: parent.width; title: "Notification Services" }
            SettingsCardGroup {
                width: parent.width
                SettingSwitchRow {
                    objectName: "otpRow"
                    switchName: "otpSwitch"
                    divider: false
                    title: "Auto OTP Autofill"
                    subtitle: "Detect OTPs from WhatsApp messages"
                    iconName: "sms"
                    iconColor: Theme.success
                    checked: settings.isOtpDetectionEnabled
                    onToggled: (value) => settings.toggleOtpDetection(value)
                }
                SettingRow {
                    objectName: "notificationWarningRow"
                    visible: settings.showsNotificationWarning
                    title: "Notification Access Disabled"
                    subtitle: "Tap to open system settings and allow access."
                    iconName: "warning"
                    iconColor: Theme.orange
                    titleColor: Theme.orange
                    onClicked: settings.toggleOtpDetection(true)
                    AppIcon {
                        name: "chevron_right"
                        size: 24
                        color: Theme.orange
                    }
                }
            }

            SettingsSectionHeader { width: parent.width; title: "Printer Configuration" }
            PrinterConfigSection {
                width: parent.width
                printer: settings.printer
            }

            SettingsSectionHeader { width: parent.width; title: "App Display & Gestures" }
            SettingsCardGroup {
                width: parent.width
                SettingSwitchRow {
                    objectName: "darkThemeRow"
                    switchName: "darkThemeSwitch"
                    divider: false
                    title: "Dark Interface Theme"
                    subtitle: "Reduce eye strain in low-light environments"
                    iconName: settings.darkTheme ? "dark_mode" : "light_mode"
                    iconColor: Theme.indigo
                    checked: settings.darkTheme
                    onToggled: settings.toggleTheme()
                }
                SettingSwitchRow {
                    objectName: "pullToRefreshRow"
                    switchName: "pullToRefreshSwitch"
                    title: "Force Pull-to-Refresh"
                    subtitle: "Keep pull-to-refresh active even with target systems"
                    iconName: "swipe_down"
                    iconColor: Theme.blue
                    checked: settings.forcePullToRefresh
                    onToggled: (value) => settings.setForcePullToRefresh(value)
                }
            }

            Item { width: 1; height: 28 }
            AppText {
                objectName: "settingsFooter"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: settings.footer
                size: 12
                color: Theme.hintColor
            }
        }
    }
}
