import QtQuick
import Tovix

// The status of a recharge row: a still pill, or the pulsing badge of a running job.
// `indicator` is the state's map: kind ("static" or "animated"), label and color.
Item {
    id: pill

    property var indicator: ({ kind: "static", label: "", color: "#FF9E9E9E" })
    readonly property bool animated: indicator.kind === "animated"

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
            color: pill.indicator.color
            Text {
                id: label
                anchors.centerIn: parent
                text: pill.indicator.label
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 9 * TextScale.factor
                font.weight: Font.Bold
                color: "white"
            }
        }
    }

    Component {
        id: badge
        AnimatedProcessingBadge {
            label: pill.indicator.label.toLowerCase()
            color: pill.indicator.color
        }
    }
}
