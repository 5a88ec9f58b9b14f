import QtQuick
import Tovix

// The coloured status pill of the fund-request rows.
Rectangle {
    id: badge

    property string status

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 8
    radius: 6
    color: StatusStyle.badgeBackground(status, Theme.dark)

    ServerText {
        id: label
        anchors.centerIn: parent
        text: StatusStyle.label(badge.status)
        size: 11
        font.weight: Font.DemiBold
        color: StatusStyle.badgeText(badge.status, Theme.dark)
    }
}
