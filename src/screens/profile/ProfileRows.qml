import QtQuick
import Tovix

// One card of rows from a keyed list of the profile state.
ProfileCardGroup {
    id: card

    property var rows
    signal activated(string edit, string action)

    Repeater {
        model: card.rows
        delegate: ProfileSettingsItem {
            required property var modelData
            required property int index
            objectName: modelData.name
            icon: modelData.icon
            label: modelData.label
            value: modelData.value
            edit: modelData.edit
            action: modelData.action
            tone: modelData.tone
            showDivider: index < card.rows.count - 1
            onActivated: (edit, action) => card.activated(edit, action)
        }
    }
}
