import QtQuick
import Tovix

// The international phone-number input: a country button (drop-down arrow, flag, "+" and the
// dial code) before the national-number input, the country list as a searchable dialog, and
// "Invalid Mobile Number" under the input from the first change on.
Item {
    id: field

    property alias countryCode: phone.countryCode
    readonly property alias number: phone.number
    readonly property alias dialCode: phone.dialCode
    readonly property alias showsError: phone.showsError
    readonly property alias state: phone
    // A number shown from the start (a stored one); not reported until the agent edits it.
    property string startNumber

    Component.onCompleted: {
        if (startNumber.length > 0) {
            phone.preset(startNumber)
            input.text = phone.number
        }
    }

    // The dial code with "+" and the national number as typed, on every change.
    signal reported(string dialCode, string number)

    implicitWidth: 300
    implicitHeight: input.implicitHeight + (error.visible ? error.implicitHeight + 6 : 0)

    PhoneFieldState {
        id: phone
        onReported: (dial, typed) => field.reported(dial, typed)
    }

    function openPicker() {
        phone.openCountryPicker()
    }

    AppTextField {
        id: input
        objectName: "phoneNumberInput"
        width: parent.width
        leftPadding: countryButton.width + 12
        placeholderText: "7XXXXXXXX"
        inputMethodHints: Qt.ImhDialableCharactersOnly
        maximumLength: phone.maxLength
        onTextEdited: {
            const kept = phone.edit(text)
            if (kept !== text)
                text = kept
        }

        // The country button sits inside the field, before the number.
        Item {
            id: countryButton
            objectName: "countryButton"
            x: 6
            height: parent.height
            width: countryRow.implicitWidth + 12

            Row {
                id: countryRow
                anchors.verticalCenter: parent.verticalCenter
                x: 4
                spacing: 4

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow_drop_down"
                    size: 22
                    color: Theme.field.iconColor
                }
                Text {
                    objectName: "countryFlag"
                    anchors.verticalCenter: parent.verticalCenter
                    text: phone.flag
                    font.family: "Noto Color Emoji"
                    font.pixelSize: 20
                }
                AppText {
                    objectName: "countryDialCode"
                    anchors.verticalCenter: parent.verticalCenter
                    text: phone.dialCode
                    size: Theme.bodyLarge.font.pixelSize
                    color: Theme.bodyLarge.color
                }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: field.openPicker()
            }
        }
    }

    AppText {
        id: error
        objectName: "phoneError"
        anchors.top: input.bottom
        anchors.topMargin: 6
        x: 12
        visible: phone.showsError
        text: "Invalid Mobile Number"
        size: 12
        color: Theme.scheme.error
    }
}
