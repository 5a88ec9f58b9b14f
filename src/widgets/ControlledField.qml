import QtQuick
import Tovix

// A form field whose text and caret live in a TextFieldController: the agent's edits and
// caret moves go to it, its rewrites come back here.
AppTextField {
    id: field

    property TextFieldController controller
    property string leadingName
    property string leadingFa
    property string leadingText
    property bool syncing: false

    leftPadding: 48
    rightPadding: 52
    inputMethodHints: Qt.ImhPreferNumbers
    font.family: Theme.fontFamily
    font.pixelSize: 18 * TextScale.factor
    font.weight: Font.Bold

    function report() {
        if (!syncing && controller)
            controller.setValue(text, selectionStart, selectionEnd)
    }

    onTextEdited: report()
    onCursorPositionChanged: report()
    onSelectedTextChanged: report()

    Connections {
        target: field.controller
        function onChanged() {
            const c = field.controller
            if (field.text === c.text && field.selectionStart === c.selectionStart && field.selectionEnd === c.selectionEnd)
                return
            field.syncing = true
            if (field.text !== c.text)
                field.text = c.text
            field.select(c.selectionStart, c.selectionEnd)
            field.syncing = false
        }
    }

    FormGlyph {
        visible: field.leadingText.length === 0
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: field.leadingName
        fa: field.leadingFa
        size: 20
        color: Theme.hintColor
    }
    AppText {
        visible: field.leadingText.length > 0
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        text: field.leadingText
        size: 16
        font.weight: Font.Bold
        color: Theme.hintColor
    }
}
