import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovix

// The remember-me row: a tap anywhere on it flips the choice; the check box sets it.
Item {
    id: row
    property bool checked: true
    signal toggled()
    signal chosen(bool value)

    implicitHeight: 44
    // A tap on the row sets the box even after the box itself was toggled.
    onCheckedChanged: box.checked = checked
    implicitWidth: content.implicitWidth

    MouseArea {
        anchors.fill: parent
        onClicked: row.toggled()
    }

    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        CheckBox {
            id: box
            objectName: "rememberMeBox"
            anchors.verticalCenter: parent.verticalCenter
            checked: row.checked
            leftPadding: 0
            Material.accent: Theme.accent
            onToggled: row.chosen(checked)
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Remind Me (Keep me logged in)"
            size: 13
            color: Theme.bodyMedium.color
        }
    }
}
