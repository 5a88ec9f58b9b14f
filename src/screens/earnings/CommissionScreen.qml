import QtQuick
import QtQuick.Controls
import Tovix

// "Scheme Details", page 5 of the shell: the header and notice strip, the category chips and
// one card per rate of the chosen category, under pull-to-refresh.
Rectangle {
    id: page

    property string screenName

    color: Theme.pageBackground

    CommissionScreenState {
        id: scheme
        objectName: "commissionState"
    }

    SecondaryHeader {
        id: header
        width: parent.width
        title: "Scheme Details"
        showBackButton: false
    }

    NoticeStrip {
        id: notices
        anchors.top: header.bottom
        width: parent.width
        banners: scheme.banners
    }

    // The category chips, one scrolling row; a chip narrows the list, it fetches nothing.
    ListView {
        id: categorySelector
        objectName: "commissionChips"
        anchors.top: notices.bottom
        anchors.topMargin: 14
        width: parent.width
        height: 44
        orientation: ListView.Horizontal
        spacing: 10
        leftMargin: 16
        rightMargin: 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: scheme.categories
        delegate: Item {
            id: chip
            required property string modelData
            readonly property bool chosen: scheme.selectedCategory === modelData
            objectName: "commissionChip_" + modelData
            width: label.implicitWidth + 40
            height: 38
            y: 2

            // A soft orange glow under the chosen chip (no shaders needed).
            Rectangle {
                visible: chip.chosen
                anchors.fill: parent
                anchors.topMargin: 3
                anchors.bottomMargin: -3
                radius: height / 2
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.25)
            }
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Theme.chipFill
                gradient: chip.chosen ? chosenFill : null
            }
            AppText {
                id: label
                anchors.centerIn: parent
                text: chip.modelData
                size: 12
                font.weight: chip.chosen ? Font.Bold : Font.Medium
                color: chip.chosen ? Theme.onAccent : Theme.bodySmall.color
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: scheme.selectedCategory = chip.modelData
            }
        }
    }

    Gradient {
        id: chosenFill
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Theme.accent }
        GradientStop { position: 1; color: Theme.accentDeep }
    }

    Item {
        id: area
        anchors.top: categorySelector.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        StateView {
            objectName: "commissionRows"
            anchors.fill: parent
            // The empty state draws its own icon below.
            mode: scheme.mode === "empty" ? "none" : scheme.mode

            ListView {
                id: list
                objectName: "commissionList"
                anchors.fill: parent
                topMargin: 6
                bottomMargin: 16
                spacing: 12
                clip: true
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.DragAndOvershootBounds
                model: scheme.rows
                delegate: CommissionCard {
                    required property var modelData
                    required property int index
                    objectName: "commissionCard" + index
                    x: 16
                    width: ListView.view.width - 32
                    row: modelData
                }
            }
            PullToRefresh {
                objectName: "commissionPull"
                anchors.fill: list
                flickable: list
                refreshing: scheme.refreshing
                onRefresh: scheme.refresh()
            }
        }

        Column {
            objectName: "commissionEmpty"
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 14
            visible: scheme.mode === "empty"

            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "info_outline"
                size: 72
                color: Theme.hintColor
                opacity: 0.35
            }
            AppText {
                objectName: "commissionEmptyText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: scheme.emptyText
                color: Theme.hintColor
            }
        }
    }
}
