import QtQuick
import QtQuick.Controls
import Tovix

// The plans of one provider, pushed with {provider}; ACTIVATE PLAN closes it with the amount.
Rectangle {
    id: page

    property string screenName
    property var provider
    color: Theme.pageBackground

    PackageDetailsScreenState {
        id: plans
        provider: page.provider
    }

    SecondaryHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        title: plans.title
        showBackButton: true
        navigator: plans.navigator
    }

    ListView {
        id: chipBar
        objectName: "packageChips"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: plans.chips.length > 0 ? 50 : 0
        visible: plans.chips.length > 0
        orientation: ListView.Horizontal
        spacing: 8
        leftMargin: 16
        rightMargin: 16
        clip: true
        model: plans.chips
        delegate: Rectangle {
            id: chip
            required property string modelData
            readonly property bool selected: modelData === plans.selectedType
            objectName: "packageChip_" + modelData
            y: 9
            height: 32
            width: chipRow.implicitWidth + 24
            radius: 16
            color: selected ? Theme.accent : Theme.cardColor
            border.width: selected ? 0 : 1
            border.color: Theme.dark ? "#33FFFFFF" : "#1F000000"
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 4
                FormGlyph {
                    visible: chip.selected
                    anchors.verticalCenter: parent.verticalCenter
                    name: "check"
                    size: 14
                    color: "white"
                }
                ServerText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.modelData
                    size: 12
                    font.weight: Font.Bold
                    color: chip.selected ? "white" : Theme.bodyMedium.color
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: plans.selectedType = chip.modelData
            }
        }
    }

    Item {
        id: body
        anchors.top: chipBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            anchors.centerIn: parent
            visible: plans.showSpinner
            running: visible
        }

        Column {
            objectName: "packagesEmpty"
            anchors.centerIn: parent
            visible: !plans.showSpinner && plans.cardModel.count === 0
            spacing: 12
            FormGlyph {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "search"
                fa: "\uf0b0"
                size: 56
                color: Qt.rgba(Theme.hintColor.r, Theme.hintColor.g, Theme.hintColor.b, 0.3)
            }
            ServerText {
                objectName: "packagesEmptyText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: plans.emptyText
                size: 14
                color: Theme.hintColor
            }
        }

        ListView {
            id: list
            objectName: "packageList"
            anchors.fill: parent
            visible: plans.cardModel.count > 0
            topMargin: 8
            bottomMargin: 80
            spacing: 24
            clip: true
            model: plans.cardModel
            delegate: PackageCard {
                required property var modelData
                required property int index
                objectName: "packageCard" + index
                x: 16
                width: list.width - 32
                plan: modelData
                currencySign: plans.currencySign
                onActivated: plans.activate(index)
            }
        }
    }
}
