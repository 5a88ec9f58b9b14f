import QtQuick
import Tovix

// One row of a profile card: the icon, the label over its value (an action row shows only
// its value), and an edit mark on rows the agent can change. Tapping an editable or action
// row asks the page to run it.
Item {
    id: item

    property string icon
    property string label
    property string value
    property string edit
    property string action
    property string tone          // "primary", "danger" or ""
    property bool showDivider: false

    signal activated(string edit, string action)

    readonly property bool isAction: action.length > 0
    readonly property bool editable: edit.length > 0
    readonly property color valueColor: tone === "danger" ? Theme.danger
                                      : tone === "primary" ? Theme.success : Theme.bodyMedium.color

    width: parent ? parent.width : 300
    implicitHeight: Math.max(56, texts.implicitHeight + 24)

    AppIcon {
        id: glyph
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        name: item.icon
        size: 22
        color: item.tone === "danger" ? Theme.danger : Theme.grey
    }

    Column {
        id: texts
        anchors.left: glyph.right
        anchors.leftMargin: 16
        anchors.right: editMark.visible ? editMark.left : parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        AppText {
            visible: !item.isAction
            width: parent.width
            elide: Text.ElideRight
            text: item.label
            size: 11
            color: Theme.hintColor
        }
        ServerText {
            objectName: "rowValue"
            width: parent.width
            wrapMode: Text.Wrap
            text: item.value
            size: 14
            font.weight: Font.Bold
            color: item.valueColor
        }
    }

    AppIcon {
        id: editMark
        objectName: "rowEditMark"
        visible: item.editable
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        name: "edit"
        size: 16
        color: Theme.accent
    }

    Rectangle {
        visible: item.showDivider
        anchors.bottom: parent.bottom
        x: 56
        width: parent.width - 56 - 16
        height: 1
        color: Theme.dividerColor
    }

    MouseArea {
        anchors.fill: parent
        enabled: item.editable || item.isAction
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: item.activated(item.edit, item.action)
    }
}
