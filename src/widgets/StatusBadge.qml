import QtQuick
import Tovix

// The coloured status pill of the fund-request rows.
Rectangle {
    id: badge

    property string status

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 8
    radius: 6
    color: StatusStyle.badgeBackground(status)

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.status.toUpperCase()
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11 * TextScale.factor
        font.weight: Font.DemiBold
        color: StatusStyle.badgeText(badge.status)
    }
}
