import QtQuick
import Tovix

// One rate of the scheme: the bar in the rate's colour, the operator's logo (a faint business
// icon without one), name and category, then EARNINGS or EXTRA CHARGE above the value.
// `row` is the state's map.
Item {
    id: card

    property var row: ({})

    // Taller only when a narrow window wraps the value.
    implicitHeight: Math.max(80, figures.implicitHeight + 24)
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: 16
        color: Theme.shade
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.hairline
    }
    // The bar follows the card's rounded left corners.
    Item {
        width: 5
        height: parent.height
        clip: true
        Rectangle {
            objectName: "commissionBar"
            width: card.width
            height: parent.height
            radius: 16
            color: card.row.color || Theme.success
        }
    }

    Rectangle {
        id: tile
        objectName: "commissionLogoTile"
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48
        radius: 12
        color: Theme.pageBackground

        NetworkImage {
            objectName: "commissionLogo"
            anchors.fill: parent
            anchors.margins: 6
            link: card.row.logo || ""
            placeholder: "empty"
            decodeSize: Qt.size(96, 96)
            // No picture to load: the faint business icon. A picture that fails leaves the
            // tile bare.
            fallback: Component {
                Item {
                    AppIcon {
                        anchors.centerIn: parent
                        visible: (card.row.logo || "").length === 0
                        name: "business"
                        size: 26
                        color: Theme.hintColor
                        opacity: 0.5
                    }
                }
            }
        }
    }

    Column {
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: figures.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        ServerText {
            objectName: "commissionName"
            width: parent.width
            elide: Text.ElideRight
            maximumLineCount: 1
            text: card.row.name || ""
            size: 14
            font.weight: Font.Bold
        }
        ServerText {
            objectName: "commissionCategory"
            width: parent.width
            elide: Text.ElideRight
            text: card.row.category || ""
            size: 10
            font.letterSpacing: 0.6
            color: Theme.hintColor
        }
    }

    Column {
        id: figures
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        AppText {
            objectName: "commissionLabel"
            anchors.right: parent.right
            text: card.row.label || ""
            size: 9
            font.weight: Font.ExtraBold
            font.letterSpacing: 0.6
            color: card.row.color || Theme.success
        }
        FitText {
            objectName: "commissionValue"
            anchors.right: parent.right
            width: Math.min(implicitWidth, card.width * 0.35)
            horizontalAlignment: Text.AlignRight
            text: card.row.value || ""
            size: 20
            font.weight: Font.ExtraBold
        }
    }
}
