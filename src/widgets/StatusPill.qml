import QtQuick
import Tovix

// The status of a recharge row: a still pill, or the pulsing badge of a job still running.
// Colours and label come from StatusStyle by the status word.
Item {
    id: pill

    property string status
    readonly property bool animated: StatusStyle.pulsing(status)

    implicitWidth: loader.item ? loader.item.implicitWidth : 0
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    Loader {
        id: loader
        sourceComponent: pill.animated ? badge : still
    }

    Component {
        id: still
        Rectangle {
            objectName: "statusPill"
            implicitWidth: label.implicitWidth + 16
            implicitHeight: label.implicitHeight + 6
            radius: height / 2
            color: StatusStyle.pill(pill.status, Theme.dark)
            ServerText {
                id: label
                anchors.centerIn: parent
                text: StatusStyle.label(pill.status)
                size: 9
                font.weight: Font.Bold
                color: "white"
            }
        }
    }

    Component {
        id: badge
        AnimatedProcessingBadge {
            label: pill.status.toLowerCase()
            color: StatusStyle.pill(pill.status, Theme.dark)
        }
    }
}
