import QtQuick
import QtQuick.Controls
import Tovix

// "My Earnings", page 6 of the shell: the header and notice strip, the period pills, the
// FROM and TO days with the search button, the total and the breakdown of the period.
Rectangle {
    id: page

    property string screenName

    color: Theme.pageBackground

    EarningsScreenState {
        id: earnings
        objectName: "earningsState"
    }

    SecondaryHeader {
        id: header
        width: parent.width
        title: "My Earnings"
        showBackButton: false
    }

    NoticeStrip {
        id: notices
        anchors.top: header.bottom
        width: parent.width
        banners: earnings.banners
    }

    Column {
        id: controls
        anchors.top: notices.bottom
        anchors.topMargin: 16
        x: 16
        width: parent.width - 32
        spacing: 14

        // Today, Month, Lifetime: the chosen one filled with the accent.
        Rectangle {
            objectName: "earningsPeriods"
            width: parent.width
            height: 48
            radius: 14
            color: Theme.cardColor
            border.width: 1
            border.color: Theme.hairline

            Row {
                anchors.fill: parent
                anchors.margins: 4
                Repeater {
                    model: earnings.periodLabels
                    delegate: Rectangle {
                        required property string modelData
                        required property int index
                        readonly property bool chosen: earnings.selectedPeriod === index
                        objectName: "earningsPill" + index
                        width: parent.width / 3
                        height: parent.height
                        radius: 10
                        color: chosen ? Theme.accent : "transparent"
                        Behavior on color { ColorAnimation { duration: 200 } }
                        AppText {
                            anchors.centerIn: parent
                            text: parent.modelData
                            size: 13
                            font.weight: parent.chosen ? Font.DemiBold : Font.Normal
                            color: parent.chosen ? Theme.onAccent : Theme.bodySmall.color
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: earnings.selectPeriod(parent.index)
                        }
                    }
                }
            }
        }

        // FROM, TO and the search button.
        Row {
            width: parent.width
            spacing: 10
            readonly property real boxWidth: (width - searchButton.width - 2 * spacing) / 2

            EarningsDateBox {
                objectName: "earningsFrom"
                width: parent.boxWidth
                label: "FROM"
                text: earnings.fromDateText
                onTapped: earnings.pickDate(true)
            }
            EarningsDateBox {
                objectName: "earningsTo"
                width: parent.boxWidth
                label: "TO"
                text: earnings.toDateText
                onTapped: earnings.pickDate(false)
            }
            Rectangle {
                id: searchButton
                objectName: "earningsSearchButton"
                width: 56
                height: 56
                radius: 14
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.accent }
                    GradientStop { position: 1; color: Theme.accentDeep }
                }
                AppIcon {
                    anchors.centerIn: parent
                    name: "search"
                    size: 26
                    color: Theme.onAccent
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: earnings.search()
                }
            }
        }

        // The total of the period: a spinner while any load runs.
        Rectangle {
            objectName: "earningsTotalCard"
            width: parent.width
            height: Math.max(84, total.height + 24)
            radius: 16
            color: Theme.cardColor
            border.width: 1
            border.color: Theme.hairline

            Spinner {
                objectName: "earningsTotalSpinner"
                anchors.centerIn: parent
                visible: earnings.loading
                size: 30
                color: Theme.accent
            }
            FitText {
                id: total
                objectName: "earningsTotal"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 32)
                horizontalAlignment: Text.AlignHCenter
                visible: !earnings.loading
                text: earnings.totalText
                size: 28
                font.weight: Font.Bold
                color: Theme.success
            }
        }

        Row {
            spacing: 8
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "grid_view"
                size: 20
                color: Theme.accent
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Commission Breakdown"
                size: 16
                font.weight: Font.Bold
            }
        }
    }

    StateView {
        objectName: "earningsRows"
        anchors.top: controls.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        mode: earnings.mode
        emptyText: "No transactions found"

        ListView {
            id: list
            objectName: "earningsList"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            bottomMargin: 16
            clip: true
            model: earnings.rows
            delegate: EarningRow {
                required property var modelData
                required property int index
                objectName: "earningsRow" + index
                width: ListView.view.width
                row: modelData
                first: index === 0
                last: index === ListView.view.count - 1
            }
        }
    }
}
