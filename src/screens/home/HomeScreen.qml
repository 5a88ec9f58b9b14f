import QtQuick
import Tovix

// The dashboard of page 0: balance header, the folding target area, the services grid and
// the latest recharges, under pull-to-refresh while no active target has its own button.
Rectangle {
    id: page

    property string screenName
    readonly property HomeScreenState homeState: home
    readonly property alias flickable: flick
    readonly property alias pullToRefresh: pull
    readonly property real fold: home.foldFactor(Math.max(0, flick.contentY - flick.originY))

    color: Theme.pageBackground

    HomeScreenState {
        id: home
    }

    BalanceHeader {
        id: header
        objectName: "balanceHeader"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 2
        balanceText: home.balanceText
        onAddFunds: home.addFunds()
    }

    Flickable {
        id: flick
        objectName: "homeScroll"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: content.height + 24
        // Always scrollable, bouncing at both ends.
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: content
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 0

            // The top area: moves up with the scroll and shrinks, keeping its top edge.
            Item {
                id: topArea
                objectName: "homeTopArea"
                width: parent.width
                height: topColumn.height * page.fold
                opacity: page.fold
                // Folded away it is hidden, so the ticker and the carousel under it stop.
                visible: page.fold > 0
                clip: true
                enabled: page.fold >= 0.1

                Column {
                    id: topColumn
                    width: parent.width

                    TargetCard {
                        id: targetCard
                        objectName: "targetCard"
                        width: parent.width
                    }
                    Item {
                        width: 1
                        height: home.banners.length > 0 ? 4 : 10
                    }
                    EmergencyTicker {
                        objectName: "homeTicker"
                        width: parent.width
                        banners: home.banners
                        horizontalMargin: 0
                        verticalMargin: 0
                    }
                    Item {
                        visible: home.banners.length > 0
                        width: 1
                        height: 10
                    }
                }
            }

            AppText {
                text: "SERVICES"
                topPadding: 6
                bottomPadding: 12
                size: 14
                font.weight: Font.ExtraBold
                font.letterSpacing: 1
                color: Theme.bodyMedium.color
            }

            Item {
                id: services
                objectName: "servicesGrid"
                width: parent.width
                readonly property real tileWidth: (width - 28) / 3
                readonly property real tileHeight: tileWidth / (home.categoryLook.aspect || 0.82)
                height: home.servicesState === "grid" ? grid.height : 80

                Spinner {
                    objectName: "servicesSpinner"
                    anchors.centerIn: parent
                    visible: home.servicesState === "loading"
                    size: 28
                }
                AppText {
                    objectName: "servicesEmpty"
                    anchors.centerIn: parent
                    visible: home.servicesState === "empty"
                    text: "No services available"
                    size: 13
                    color: Theme.grey
                }
                Grid {
                    id: grid
                    visible: home.servicesState === "grid"
                    columns: 3
                    rowSpacing: 14
                    columnSpacing: 14
                    Repeater {
                        model: home.servicesState === "grid" ? home.categories : []
                        delegate: CategoryTile {
                            required property var modelData
                            objectName: "categoryTile:" + modelData.name
                            width: services.tileWidth
                            height: services.tileHeight
                            category: modelData
                            look: home.categoryLook
                            onTapped: home.openProviders(modelData.name)
                        }
                    }
                }
            }

            Item {
                width: parent.width
                height: 56
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "RECENT HISTORY"
                    size: 14
                    font.weight: Font.ExtraBold
                    font.letterSpacing: 1
                    color: Theme.bodyMedium.color
                }
                AppText {
                    objectName: "viewAllButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "View All"
                    padding: 8
                    size: 13
                    font.weight: Font.DemiBold
                    color: Theme.accent
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: home.viewAll()
                    }
                }
            }

            Item {
                objectName: "recentLoading"
                visible: home.recentState === "loading"
                width: parent.width
                height: 60
                Spinner {
                    objectName: "recentSpinner"
                    anchors.centerIn: parent
                    size: 28
                }
            }

            AppText {
                objectName: "recentEmpty"
                visible: home.recentState === "empty"
                width: parent.width
                height: 60
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "No recent activities"
                size: 13
                color: Theme.grey
            }

            Column {
                objectName: "recentList"
                width: parent.width
                spacing: 10
                Repeater {
                    model: home.recentModel
                    delegate: RecentRechargeRow {
                        required property var modelData
                        required property int index
                        objectName: "recentRow" + index
                        width: parent ? parent.width : 0
                        row: modelData
                        onTapped: home.openRechargeDetail(index)
                    }
                }
            }
        }
    }

    PullToRefresh {
        id: pull
        objectName: "homePull"
        anchors.fill: flick
        flickable: flick
        active: home.pullToRefresh
        refreshing: home.refreshing
        onRefresh: home.refresh()
    }
}
