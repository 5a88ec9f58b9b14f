import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovix

// A setting row with a drop-down list under its title: `choices` are {value, label} maps,
// `currentIndex` the one the page holds. A choice is reported through chosen(value); the list
// shows it once the page has taken it.
Item {
    id: row

    property string title
    property string subtitle
    property string iconName
    property var choices: []
    property int currentIndex: -1
    // Shown when the page's value is none of the choices.
    property string fallbackText
    property bool divider: true
    property alias listName: list.objectName

    signal chosen(var value)

    width: parent ? parent.width : 0
    implicitHeight: head.height - 10 + list.implicitHeight + 12

    SettingRow {
        id: head
        title: row.title
        subtitle: row.subtitle
        iconName: row.iconName
        divider: row.divider
        tappable: false
    }

    ComboBox {
        id: list
        x: 70
        y: head.height - 10
        width: row.width - x - 16
        model: row.choices
        textRole: "label"
        valueRole: "value"
        currentIndex: row.currentIndex
        displayText: currentIndex >= 0 ? currentText : row.fallbackText
        font.family: Theme.fontFamily
        font.pixelSize: 13 * TextScale.factor
        Material.accent: Theme.accent
        Material.foreground: Theme.bodyMedium.color
        Material.background: Theme.field.fill
        // The choice shown is drawn smaller in a narrow list, then on two lines.
        contentItem: Item {
            implicitHeight: shownChoice.height
            FitText {
                id: shownChoice
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                text: list.displayText
                size: 13
                color: Theme.bodyMedium.color
            }
        }
        // Plain rectangles: the style's raised box and list need shaders to show.
        background: Rectangle {
            implicitHeight: 44
            radius: 10
            color: Theme.field.fill
            border.width: list.pressed || list.popup.visible ? 2 : 1
            border.color: list.pressed || list.popup.visible ? Theme.accent : Theme.field.borderColor
        }
        popup.background: Rectangle {
            radius: 10
            color: Theme.cardColor
            border.width: 1
            border.color: Theme.dividerColor
        }
        delegate: ItemDelegate {
            id: entry
            required property var modelData
            required property int index
            objectName: list.objectName + "Choice" + index
            width: list.width
            text: modelData.label
            highlighted: list.highlightedIndex === index
            // The page's own colours: the list lies in the window's overlay, outside the page.
            // A long choice is drawn smaller, then on two lines, never cut.
            contentItem: FitText {
                text: entry.text
                size: 13
                font.weight: entry.index === list.currentIndex ? Font.DemiBold : Font.Normal
                color: entry.index === list.currentIndex ? Theme.accent : Theme.bodyMedium.color
            }
            background: Rectangle {
                color: entry.highlighted || entry.down ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
                                                       : "transparent"
            }
        }
        // The page's value wins again after the list moved by itself.
        onActivated: (index) => {
            const value = row.choices[index] !== undefined ? row.choices[index].value : undefined
            currentIndex = Qt.binding(() => row.currentIndex)
            row.chosen(value)
        }
    }
}
