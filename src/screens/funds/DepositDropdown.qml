import QtQuick
import QtQuick.Controls
import Tovix

// A drop-down of the add-funds form: a full-width bordered box (card colour, radius 12, no
// underline) over a list of texts; the hint while nothing is chosen. chosen(text) reports a
// choice; the page's state decides what stays selected.
ComboBox {
    id: combo

    property var items: []
    property int selectedIndex: -1
    property string hint
    // Each option's objectName is this, ":" and its text.
    property string optionPrefix

    signal chosen(string text)

    model: items
    implicitHeight: 52
    font.family: Theme.fontFamily
    font.pixelSize: 14 * TextScale.factor

    function sync() {
        if (currentIndex !== selectedIndex)
            currentIndex = selectedIndex
    }
    onSelectedIndexChanged: sync()
    onItemsChanged: Qt.callLater(sync)
    onCountChanged: Qt.callLater(sync)
    Component.onCompleted: sync()
    onActivated: (index) => {
        chosen(items[index])
        Qt.callLater(sync)
    }

    background: Rectangle {
        radius: 12
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.dividerColor
    }

    // A long bank name is drawn smaller, then on two lines, never cut.
    contentItem: Item {
        implicitHeight: shownText.height
        FitText {
            id: shownText
            x: 16
            width: parent.width - 16 - combo.indicator.width - 8
            anchors.verticalCenter: parent.verticalCenter
            size: 14
            text: combo.currentIndex < 0 ? combo.hint : combo.displayText
            color: combo.currentIndex < 0 ? Theme.hintColor : Theme.bodyMedium.color
        }
    }

    indicator: AppIcon {
        x: combo.width - width - 12
        y: (combo.height - height) / 2
        name: "arrow_drop_down"
        size: 24
        color: Theme.hintColor
    }

    delegate: ItemDelegate {
        required property var modelData
        required property int index
        objectName: combo.optionPrefix + ":" + modelData
        width: combo.width
        highlighted: combo.highlightedIndex === index
        contentItem: FitText {
            text: modelData
            size: 14
        }
    }
}
