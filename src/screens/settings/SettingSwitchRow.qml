import QtQuick
import Tovix

// A setting row ending in a switch. The switch shows `checked` as the page's state holds it:
// a tap (on the switch or the row) only asks for the other value through toggled(value), so
// the switch never moves by itself, also while a dialog that decides is open.
SettingRow {
    id: row

    property bool checked: false
    property alias switchName: toggle.objectName

    signal toggled(bool value)

    onClicked: row.toggled(!row.checked)

    SettingToggle {
        id: toggle
        checked: row.checked
        onClicked: row.toggled(!row.checked)
    }
}
