import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovix

// A filled or outlined button of the recharge detail dialog, icon before the label.
Rectangle {
    id: button

    property string text
    property string iconName
    property color fillColor: "transparent"
    property color borderColor: "transparent"
    property color textColor: "white"
    property bool busy: false

    signal clicked()

    implicitHeight: 44
    radius: 12
    color: fillColor
    border.width: borderColor.a > 0 ? 1.5 : 0
    border.color: borderColor
    opacity: enabled ? 1 : 0.55

    Row {
        anchors.centerIn: parent
        spacing: 5
        width: Math.min(implicitWidth, button.width - 8)

        Item {
            visible: button.busy || button.iconName.length > 0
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
            BusyIndicator {
                anchors.fill: parent
                visible: button.busy
                running: button.busy
                Material.accent: "white"
                padding: 0
            }
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.textColor
            size: 12
            font.weight: Font.Bold
            elide: Text.ElideRight
            width: Math.min(implicitWidth, button.width - 30)
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
