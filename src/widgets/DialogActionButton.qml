import QtQuick
import Tovix

// A filled or outlined button of the recharge detail dialog, icon before the label. While
// busy a spinner takes the icon's place and taps do nothing. A narrow button draws its label
// smaller; `neededWidth` is what it takes at the smallest size (a ButtonRow breaks before).
Rectangle {
    id: button

    property string text
    property string iconName
    property color fillColor: "transparent"
    property color borderColor: "transparent"
    property color textColor: "white"
    property bool busy: false

    signal clicked()

    readonly property bool hasIcon: busy || iconName.length > 0
    readonly property real neededWidth: 8 + (hasIcon ? 16 + content.spacing : 0)
                                        + label.implicitWidth * label.minimumSize / label.size

    implicitHeight: 44
    radius: 12
    color: fillColor
    border.width: borderColor.a > 0 ? 1.5 : 0
    border.color: borderColor
    opacity: enabled ? 1 : 0.55

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 5

        Item {
            visible: button.hasIcon
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            AppIcon {
                anchors.fill: parent
                visible: !button.busy && button.iconName.length > 0
                name: button.iconName
                size: 16
                color: button.textColor
            }
            Spinner {
                objectName: "busySpinner"
                anchors.fill: parent
                visible: button.busy
                running: button.busy
                size: 16
                color: button.textColor
            }
        }
        FitText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.textColor
            size: 12
            font.weight: Font.Bold
            width: Math.min(implicitWidth, button.width - 8 - (button.hasIcon ? 16 + content.spacing : 0))
        }
    }

    MouseArea {
        anchors.fill: parent
        // A busy button's run is under way: further taps do nothing.
        enabled: button.enabled && !button.busy
        onClicked: button.clicked()
    }
}
