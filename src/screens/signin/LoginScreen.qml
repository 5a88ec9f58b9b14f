import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovix

// The page of "/login": the header band, then the biometric welcome view or the sign-in
// form (OTP first, or username and password).
Rectangle {
    id: page
    objectName: "loginScreen"
    color: Theme.pageBackground

    LoginScreenState { id: login }


    // The back key asks whether to close the application.
    function handleBack() { return login.handleBack() }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: scroller.width
            spacing: 0

            GradientBand {
                width: parent.width
                height: 230

                Column {
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: 8
                    spacing: 14

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 96
                        height: 96
                        radius: 48
                        color: "white"
                        AppLogo {
                            anchors.fill: parent
                            anchors.margins: 16
                        }
                    }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Multi-Recharge System"
                        color: Qt.rgba(1, 1, 1, 0.8)
                        size: 15
                        font.weight: Font.Medium
                        font.letterSpacing: 0.5
                    }
                }
            }

            Item { width: 1; height: 28 }

            // The biometric welcome view.
            Column {
                id: welcome
                objectName: "biometricView"
                visible: login.showsBiometricView
                x: 24
                width: parent.width - 48
                spacing: 16

                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Welcome Back"
                    size: 24
                    font.weight: Font.Bold
                    color: Theme.bodyLarge.color
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Please authenticate using biometrics to access your account."
                    size: Theme.bodyMedium.font.pixelSize
                    color: Theme.bodySmall.color
                }
                Item { width: 1; height: 8 }
                Rectangle {
                    objectName: "bigFingerprint"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 120
                    height: 120
                    radius: 60
                    color: Qt.rgba(1, 0.42, 0.21, fingerArea.pressed ? 0.2 : 0.1)
                    border.width: 2
                    border.color: Qt.rgba(1, 0.42, 0.21, 0.35)
                    AppIcon {
                        anchors.centerIn: parent
                        name: "fingerprint"
                        size: 72
                        color: Theme.accent
                    }
                    MouseArea {
                        id: fingerArea
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: login.biometricLogin()
                    }
                }
                Item { width: 1; height: 8 }
                AppButton {
                    objectName: "biometricLoginButton"
                    width: parent.width
                    implicitHeight: 52
                    text: "LOGIN WITH BIOMETRICS"
                    onClicked: login.biometricLogin()
                }
                TextLink {
                    objectName: "usePasswordLink"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Use Username or Password instead"
                    onClicked: login.leaveBiometricView()
                }
            }

            // The sign-in form.
            Column {
                id: form
                objectName: "signInForm"
                visible: !login.showsBiometricView
                x: 24
                width: parent.width - 48
                spacing: 8

                AppText {
                    objectName: "formTitle"
                    text: login.isPasswordMode ? "Login with Password" : "Login with OTP"
                    size: 22
                    font.weight: Font.Bold
                    color: Theme.bodyLarge.color
                }
                AppText {
                    objectName: "formSubtitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: login.isPasswordMode ? "Enter your username and password"
                                               : "Enter your phone number to receive OTP via WhatsApp"
                    size: Theme.bodyMedium.font.pixelSize
                    color: Theme.bodySmall.color
                }
                Item { width: 1; height: 12 }

                // Password form.
                Column {
                    objectName: "passwordForm"
                    visible: login.isPasswordMode
                    width: parent.width
                    spacing: 8

                    FieldLabel { text: "Username or Phone" }
                    AppTextField {
                        id: usernameField
                        objectName: "usernameField"
                        width: parent.width
                        leftPadding: 48
                        placeholderText: "Enter username"
                        text: login.username
                        onTextEdited: login.username = text
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 14
                            name: "person"
                            size: 22
                            color: Theme.field.iconColor
                        }
                    }
                    Item { width: 1; height: 4 }
                    FieldLabel { text: "Password" }
                    AppTextField {
                        id: passwordField
                        objectName: "passwordField"
                        width: parent.width
                        leftPadding: 48
                        rightPadding: 52
                        placeholderText: "Enter password"
                        echoMode: login.obscurePassword ? TextInput.Password : TextInput.Normal
                        text: login.password
                        onTextEdited: login.password = text
                        onAccepted: login.login()
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 14
                            name: "lock"
                            size: 22
                            color: Theme.field.iconColor
                        }
                        Item {
                            objectName: "passwordEye"
                            anchors.right: parent.right
                            width: 48
                            height: parent.height
                            AppIcon {
                                anchors.centerIn: parent
                                name: login.obscurePassword ? "visibility_off" : "visibility"
                                size: 22
                                color: Theme.field.iconColor
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: login.toggleObscurePassword()
                            }
                        }
                    }
                    RememberMeRow {
                        checked: login.rememberMe
                        onToggled: login.toggleRememberMe()
                        onChosen: (value) => login.rememberMe = value
                    }
                    Row {
                        width: parent.width
                        spacing: 12
                        BusyButton {
                            objectName: "loginButton"
                            width: parent.width - (fingerprintButton.visible ? fingerprintButton.width + parent.spacing : 0)
                            label: "LOGIN"
                            busy: login.isLoading
                            onClicked: login.login()
                        }
                        FingerprintTile {
                            id: fingerprintButton
                            objectName: "passwordFingerprint"
                            visible: login.offersBiometrics
                            active: !login.isLoading
                            onClicked: login.biometricLogin()
                        }
                    }
                }

                // OTP form. It stays built while hidden, so the number typed survives a switch.
                Column {
                    objectName: "otpForm"
                    visible: !login.isPasswordMode
                    width: parent.width
                    spacing: 8

                    FieldLabel { text: "Phone Number" }
                    PhoneNumberField {
                        objectName: "phoneField"
                        width: parent.width
                        onReported: (dial, number) => login.phoneReported(dial, number)
                    }
                    RememberMeRow {
                        checked: login.rememberMe
                        onToggled: login.toggleRememberMe()
                        onChosen: (value) => login.rememberMe = value
                    }
                    Row {
                        width: parent.width
                        spacing: 12
                        BusyButton {
                            objectName: "requestOtpButton"
                            width: parent.width - (otpFingerprint.visible ? otpFingerprint.width + parent.spacing : 0)
                            label: "REQUEST OTP"
                            busy: login.isLoading
                            onClicked: login.requestOtp()
                        }
                        // Not disabled while a request runs.
                        FingerprintTile {
                            id: otpFingerprint
                            objectName: "otpFingerprint"
                            visible: login.offersBiometrics
                            onClicked: login.biometricLogin()
                        }
                    }
                }

                Item { width: 1; height: 8 }
                TextLink {
                    objectName: "switchModeLink"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: login.isPasswordMode ? "Login with OTP instead" : "Login with Password instead"
                    onClicked: login.togglePasswordMode()
                }
            }
        }
    }
}
