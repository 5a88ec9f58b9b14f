import QtQuick
import QtQuick.Controls
import Tovix

// "Activity History", page 3 of the shell: the header and notice strip, the date range and
// search filter, and the recharge and fund-request tabs (tap or swipe), each under
// pull-to-refresh.
Rectangle {
    id: page

    property string screenName
    readonly property HistoryScreenState historyState: history

    color: Theme.pageBackground

    HistoryScreenState {
        id: history
        objectName: "historyState"
    }

    SecondaryHeader {
        id: header
        width: parent.width
        title: "Activity History"
        showBackButton: false
    }

    NoticeStrip {
        id: notices
        anchors.top: header.bottom
        width: parent.width
        banners: history.banners
    }

    // FROM DATE, TO DATE and the search button; the search field under them.
    Column {
        id: filters
        anchors.top: notices.bottom
        anchors.topMargin: 14
        x: 16
        width: parent.width - 32
        spacing: 12

        Row {
            width: parent.width
            spacing: 10
            readonly property real fieldWidth: (width - searchButton.width - 2 * spacing) / 2

            HistoryDateField {
                objectName: "historyFromDate"
                width: parent.fieldWidth
                label: "FROM DATE"
                text: history.fromDateText
                onTapped: history.pickDate(true)
            }
            HistoryDateField {
                objectName: "historyToDate"
                width: parent.fieldWidth
                label: "TO DATE"
                text: history.toDateText
                onTapped: history.pickDate(false)
            }
            Rectangle {
                id: searchButton
                objectName: "historySearchButton"
                anchors.bottom: parent.bottom
                width: 48
                height: 48
                radius: 24
                color: Theme.accent
                AppIcon {
                    anchors.centerIn: parent
                    name: "search"
                    size: 24
                    color: Theme.onAccent
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: history.search()
                }
            }
        }

        AppTextField {
            id: searchField
            objectName: "historySearchField"
            width: parent.width
            leftPadding: 44
            placeholderText: "Search Number, ID, or Ref..."
            text: history.searchText
            onTextChanged: history.searchText = text

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                x: 12
                name: "search"
                size: 22
                color: Theme.field.iconColor
            }
        }
    }

    // The two tabs; the chosen one filled with the accent.
    Rectangle {
        id: tabBar
        objectName: "historyTabBar"
        anchors.top: filters.bottom
        anchors.topMargin: 14
        x: 16
        width: parent.width - 32
        height: 46
        radius: 12
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.hairline

        Row {
            anchors.fill: parent
            anchors.margins: 4
            Repeater {
                model: ["Recharge History", "Fund Requests"]
                delegate: Rectangle {
                    required property string modelData
                    required property int index
                    readonly property bool chosen: history.currentTab === index
                    objectName: "historyTab" + index
                    width: parent.width / 2
                    height: parent.height
                    radius: 9
                    color: chosen ? Theme.accent : "transparent"
                    AppText {
                        anchors.centerIn: parent
                        text: parent.modelData
                        size: 13
                        font.weight: parent.chosen ? Font.DemiBold : Font.Medium
                        color: parent.chosen ? Theme.onAccent : Theme.bodyMedium.color
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: history.currentTab = parent.index
                    }
                }
            }
        }
    }

    SwipeView {
        id: tabs
        objectName: "historyTabs"
        anchors.top: tabBar.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        currentIndex: history.currentTab
        onCurrentIndexChanged: history.currentTab = currentIndex

        // Recharge History
        StateView {
            objectName: "historyRecharges"
            mode: history.rechargeMode
            emptyText: "No results found"

            ListView {
                id: rechargeList
                objectName: "historyRechargeList"
                anchors.fill: parent
                topMargin: 4
                bottomMargin: 16
                spacing: 10
                clip: true
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.DragAndOvershootBounds
                model: history.rechargeRows
                delegate: RecentRechargeRow {
                    required property var modelData
                    required property int index
                    objectName: "historyRechargeRow" + index
                    x: 16
                    width: ListView.view.width - 32
                    row: modelData
                    onTapped: history.openRecharge(index)
                }
            }
            PullToRefresh {
                objectName: "historyRechargePull"
                anchors.fill: rechargeList
                flickable: rechargeList
                refreshing: false
                onRefresh: history.pullToRefresh()
            }
        }

        // Fund Requests
        StateView {
            objectName: "historyFunds"
            mode: history.fundMode
            emptyText: "No fund requests found"

            ListView {
                id: fundList
                objectName: "historyFundList"
                anchors.fill: parent
                topMargin: 4
                bottomMargin: 16
                spacing: 10
                clip: true
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.DragAndOvershootBounds
                model: history.fundRows
                delegate: FundHistoryRow {
                    required property var modelData
                    required property int index
                    objectName: "historyFundRow" + index
                    x: 16
                    width: ListView.view.width - 32
                    row: modelData
                }
            }
            PullToRefresh {
                objectName: "historyFundPull"
                anchors.fill: fundList
                flickable: fundList
                refreshing: false
                onRefresh: history.pullToRefresh()
            }
        }
    }
}
