import QtQuick
import QtQuick.Controls
import Tovix

// The phone field's country list: a search field and every country with its flag, English
// name and dial code. Answers the chosen country's code.
Rectangle {
    id: dialog

    property string selectedCode
    signal done(var answer)

    implicitHeight: 560
    radius: Theme.dialog.radius
    color: Theme.dialog.background

    CountryListModel {
        id: countries
        search: searchField.text
    }

    AppTextField {
        id: searchField
        objectName: "countrySearch"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        leftPadding: 44
        placeholderText: "Search country"

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            name: "search"
            size: 22
            color: Theme.field.iconColor
        }
    }

    ListView {
        id: list
        objectName: "countryList"
        anchors.top: searchField.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        clip: true
        model: countries
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator { }

        delegate: ItemDelegate {
            id: row
            required property string code
            required property string name
            required property string dialCode
            required property string flag
            width: list.width
            // Taller when a long name takes two lines.
            height: Math.max(52, countryName.height + 16)
            leftPadding: 24
            rightPadding: 24
            highlighted: row.code === dialog.selectedCode

            contentItem: Row {
                spacing: 14
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    text: row.flag
                    font.family: "Noto Color Emoji"
                    font.pixelSize: 22
                }
                FitText {
                    id: countryName
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.availableWidth - 30 - dial.width - 2 * 14
                    text: row.name
                    size: Theme.bodyLarge.font.pixelSize
                    color: Theme.bodyLarge.color
                }
                AppText {
                    id: dial
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.dialCode
                    size: Theme.bodyMedium.font.pixelSize
                    color: Theme.hintColor
                }
            }
            onClicked: dialog.done(row.code)
        }
    }
}
