import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovix

// The page of "/otp": six one-digit boxes, VERIFY OTP and the resend countdown.
Rectangle {
    id: page
    objectName: "otpScreen"
    color: Theme.pageBackground

    // The route argument: the login page gives a map, read as these three; a plain text comes
    // as `argument`.
    property var phone
    property var otpPhone
    property var rememberMe
    property var argument

    function routeArgument() {
        if (page.argument !== undefined)
            return page.argument
        const given = {}
        if (page.phone !== undefined) given.phone = page.phone
        if (page.otpPhone !== undefined) given.otpPhone = page.otpPhone
        if (page.rememberMe !== undefined) given.rememberMe = page.rememberMe
        return Object.keys(given).length > 0 ? given : undefined
    }

    OtpScreenState {
        id: otp
        argument: page.routeArgument()
        onDigitsChanged: page.showDigits()
    }


    function showDigits() {
        for (let i = 0; i < boxes.count; ++i) {
            const box = boxes.itemAt(i)
            if (box && box.text !== otp.digits[i])
                box.text = otp.digits[i]
        }
    }

    function boxChanged(index) {
        const next = otp.focusAfterChange(index)
        if (next === -2) {
            for (let i = 0; i < boxes.count; ++i)
                boxes.itemAt(i).focus = false
            page.forceActiveFocus()
        } else if (next >= 0) {
            boxes.itemAt(next).forceActiveFocus()
        }
    }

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

            GradientBand {
                width: parent.width
                height: 270

                Item {
                    objectName: "otpBack"
                    x: 12
                    y: 16
                    width: 44
                    height: 44
                    AppIcon {
                        anchors.centerIn: parent
                        name: "arrow_back"
                        size: 24
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: RootNavigator.pop()
                    }
                }

                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 56
                    width: parent.width - 48
                    spacing: 10

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 72
                        height: 72
                        radius: 36
                        color: Qt.rgba(1, 1, 1, 0.2)
                        AppIcon {
                            anchors.centerIn: parent
                            name: "lock_outline"
                            size: 36
                            color: "white"
                        }
                    }
                    AppText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "Verification"
                        color: "white"
                        size: 24
                        font.weight: Font.Bold
                    }
                    ServerText {
                        objectName: "otpHeading"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: otp.heading
                        color: Qt.rgba(1, 1, 1, 0.9)
                        size: 14
                        lineHeight: 1.2
                    }
                }
            }

            Item { width: 1; height: 36 }

            Row {
                id: boxRow
                x: 24
                width: parent.width - 48
                spacing: (width - 6 * 42) / 5

                Repeater {
                    id: boxes
                    model: 6
                    delegate: TextField {
                        id: box
                        required property int index
                        objectName: "otpBox" + index
                        width: 42
                        height: 50
                        padding: 0
                        horizontalAlignment: TextInput.AlignHCenter
                        verticalAlignment: TextInput.AlignVCenter
                        maximumLength: 1
                        inputMethodHints: Qt.ImhDigitsOnly
                        validator: RegularExpressionValidator { regularExpression: /[0-9]?/ }
                        font.pixelSize: 22 * TextScale.factor
                        font.weight: Font.Bold
                        font.family: Theme.fontFamily
                        color: Theme.bodyLarge.color
                        background: Rectangle {
                            radius: 10
                            color: Theme.field.fill
                            border.width: box.activeFocus ? 2 : 1
                            border.color: box.activeFocus ? Theme.accent : Theme.field.borderColor
                        }
                        onTextEdited: {
                            const kept = otp.setDigit(index, text)
                            if (kept !== text)
                                text = kept
                            page.boxChanged(index)
                        }
                    }
                }
            }

            Item { width: 1; height: 32 }

            Row {
                x: 24
                width: parent.width - 48
                spacing: 12
                BusyButton {
                    objectName: "verifyButton"
                    width: parent.width - (otpFingerprint.visible ? otpFingerprint.width + parent.spacing : 0)
                    label: "VERIFY OTP"
                    busy: otp.isLoading
                    onClicked: otp.verify()
                }
                // Not disabled while a request runs.
                FingerprintTile {
                    id: otpFingerprint
                    objectName: "otpFingerprint"
                    visible: otp.offersBiometrics
                    onClicked: otp.biometricLogin()
                }
            }

            Item { width: 1; height: 20 }

            TextLink {
                objectName: "resendButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: otp.canResend
                text: "Resend OTP"
                onClicked: otp.resend()
            }
            AppText {
                objectName: "resendCountdown"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !otp.canResend
                height: 40
                verticalAlignment: Text.AlignVCenter
                text: "Resend OTP in " + otp.resendSeconds + "s"
                size: Theme.bodyMedium.font.pixelSize
                color: Theme.bodySmall.color
            }
        }
    }
}
