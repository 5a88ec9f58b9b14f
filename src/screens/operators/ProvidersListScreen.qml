import QtQuick
import Tovix

// The operators of one service category, as a grid of tiles.
Rectangle {
    id: page

    property string categoryName
    readonly property ProvidersListScreenState listState: list

    color: Theme.pageBackground

    // The back key: ignored under the lock, closes an open portal first, else leaves.
    function handleBack() {
        return list.handleBack()
    }

    ProvidersListScreenState {
        id: list
        categoryName: page.categoryName
    }

    SecondaryHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        title: page.categoryName
        showBackButton: true
        navigator: list.navigator
    }

    EmergencyTicker {
        id: ticker
        objectName: "providersTicker"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        banners: list.banners
        horizontalMargin: 16
        verticalMargin: 8
    }

    Item {
        id: body
        anchors.top: ticker.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Spinner {
            objectName: "providersSpinner"
            anchors.centerIn: parent
            visible: list.gridState === "loading"
            size: 32
        }

        Column {
            objectName: "providersEmpty"
            anchors.centerIn: parent
            visible: list.gridState === "empty"
            spacing: 8
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "info_outline"
                size: 48
                color: Theme.disabledColor
            }
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "No providers available"
                size: 14
                color: Theme.hintColor
            }
        }

        GridView {
            id: grid
            objectName: "providersGrid"
            visible: list.gridState === "grid"
            // 12 around the grid, 8 between tiles: each cell carries 8 on its right and below.
            x: 12
            width: parent.width - 24 + 8
            height: parent.height
            topMargin: 12
            bottomMargin: 4
            cellWidth: width / 3
            readonly property real tileWidth: cellWidth - 8
            readonly property real tileHeight: tileWidth / (list.look.aspect || 0.8)
            cellHeight: tileHeight + 8
            clip: true
            boundsBehavior: Flickable.DragAndOvershootBounds
            model: list.providerModel
            reuseItems: true

            delegate: Item {
                required property var modelData
                required property int index
                width: grid.cellWidth
                height: grid.cellHeight
                ProviderTile {
                    objectName: "providerTile:" + modelData.name
                    width: grid.tileWidth
                    height: grid.tileHeight
                    provider: modelData
                    look: list.look
                    onTapped: list.openProvider(index)
                }
            }
        }
    }
}
