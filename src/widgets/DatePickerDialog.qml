import QtQuick
import Tovix

// The date picker, shown through DialogHost (DatePickerState.pick in C++): the chosen day in
// an accent band, month by month with a year list behind the month's title, days outside the
// range greyed out. OK answers the day as "yyyy-MM-dd"; CANCEL, a tap outside or back answer
// nothing. The accent stays 0xFFFF6B35 in both themes; the surfaces follow the theme.
DialogFrame {
    id: dialog

    property string initialDate
    property string firstDate
    property string lastDate
    property color accent: Theme.accent

    padding: 0
    radius: 28
    spacing: 0

    readonly property real cell: Math.min(48, Math.floor((width - 24) / 7))

    DatePickerState {
        id: picker
        objectName: "datePickerState"
        firstDate: dialog.firstDate
        lastDate: dialog.lastDate
        initialDate: dialog.initialDate
    }

    // The chosen day, on the accent; the card's rounding shows at its top.
    Rectangle {
        width: parent.width
        height: 112
        radius: dialog.radius
        color: dialog.accent

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: dialog.radius
            color: dialog.accent
        }
        Column {
            x: 24
            y: 20
            spacing: 6
            AppText {
                text: "SELECT DATE"
                size: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 1
                color: Theme.onAccent
                opacity: 0.85
            }
            AppText {
                objectName: "datePickerHeader"
                text: picker.headerText
                size: 28
                font.weight: Font.Bold
                color: Theme.onAccent
            }
        }
    }

    // Month title (a tap opens the years) and the month arrows.
    Item {
        width: parent.width
        height: 52

        Row {
            objectName: "datePickerTitle"
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: picker.monthTitle
                size: 14
                font.weight: Font.DemiBold
            }
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow_drop_down"
                size: 22
                color: Theme.bodyMedium.color
                rotation: picker.choosingYear ? 180 : 0
            }
            TapHandler {
                onTapped: picker.choosingYear = !picker.choosingYear
            }
        }

        Row {
            visible: !picker.choosingYear
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Repeater {
                model: [{ name: "datePickerPrevious", icon: "chevron_left", back: true },
                        { name: "datePickerNext", icon: "chevron_right", back: false }]
                delegate: Item {
                    required property var modelData
                    readonly property bool usable: modelData.back ? picker.canGoBack : picker.canGoForward
                    objectName: modelData.name
                    width: 40
                    height: 40
                    enabled: usable
                    opacity: usable ? 1 : 0.3
                    AppIcon {
                        anchors.centerIn: parent
                        name: parent.modelData.icon
                        size: 24
                        color: Theme.bodyMedium.color
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: parent.modelData.back ? picker.previousMonth() : picker.nextMonth()
                    }
                }
            }
        }
    }

    // The days, or the years while the title is open.
    Item {
        width: parent.width
        height: dialog.cell * 7 + 8

        Column {
            id: month
            visible: !picker.choosingYear
            anchors.horizontalCenter: parent.horizontalCenter
            width: dialog.cell * 7

            Row {
                Repeater {
                    model: ["S", "M", "T", "W", "T", "F", "S"]
                    delegate: AppText {
                        required property string modelData
                        width: dialog.cell
                        height: dialog.cell
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        size: 12
                        font.weight: Font.DemiBold
                        color: Theme.hintColor
                    }
                }
            }

            Grid {
                columns: 7
                Repeater {
                    model: picker.days
                    delegate: Item {
                        id: day
                        required property var modelData
                        readonly property bool blank: modelData.day === 0
                        objectName: blank ? "" : "datePickerDay" + modelData.day
                        width: dialog.cell
                        height: dialog.cell
                        enabled: !blank && modelData.enabled

                        Rectangle {
                            anchors.centerIn: parent
                            width: Math.min(parent.width, parent.height) - 6
                            height: width
                            radius: width / 2
                            visible: !day.blank && (day.modelData.selected || day.modelData.today)
                            color: day.modelData.selected ? dialog.accent : "transparent"
                            border.width: day.modelData.selected ? 0 : 1
                            border.color: dialog.accent
                        }
                        AppText {
                            anchors.centerIn: parent
                            visible: !day.blank
                            text: day.blank ? "" : day.modelData.day
                            size: 13
                            font.weight: day.modelData.selected ? Font.Bold : Font.Normal
                            color: day.modelData.selected ? Theme.onAccent
                                 : day.modelData.today ? dialog.accent : Theme.bodyMedium.color
                            opacity: day.enabled ? 1 : 0.38
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: day.enabled
                            cursorShape: Qt.PointingHandCursor
                            onClicked: picker.select(day.modelData.date)
                        }
                    }
                }
            }
        }

        GridView {
            id: yearList
            objectName: "datePickerYears"
            visible: picker.choosingYear
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            clip: true
            cellWidth: width / 3
            cellHeight: 52
            boundsBehavior: Flickable.StopAtBounds
            model: picker.choosingYear ? picker.years : []
            onModelChanged: {
                const at = picker.years.indexOf(picker.shownYear)
                if (at >= 0)
                    positionViewAtIndex(at, GridView.Center)
            }
            delegate: Item {
                required property int modelData
                objectName: "datePickerYear" + modelData
                width: yearList.cellWidth
                height: yearList.cellHeight
                Rectangle {
                    anchors.centerIn: parent
                    width: 72
                    height: 36
                    radius: 18
                    color: parent.modelData === picker.shownYear ? dialog.accent : "transparent"
                }
                AppText {
                    anchors.centerIn: parent
                    text: parent.modelData
                    size: 14
                    font.weight: parent.modelData === picker.shownYear ? Font.Bold : Font.Normal
                    color: parent.modelData === picker.shownYear ? Theme.onAccent : Theme.bodyMedium.color
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: picker.showYear(parent.modelData)
                }
            }
        }
    }

    // CANCEL and OK at the foot, right-aligned.
    Item {
        width: parent.width
        height: 60

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Repeater {
                model: [{ name: "datePickerCancel", label: "CANCEL" }, { name: "datePickerOk", label: "OK" }]
                delegate: Item {
                    required property var modelData
                    objectName: modelData.name
                    width: Math.max(64, label.implicitWidth + 24)
                    height: 40
                    AppText {
                        id: label
                        anchors.centerIn: parent
                        text: parent.modelData.label
                        size: 14
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.5
                        color: dialog.accent
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: dialog.done(parent.modelData.label === "OK" ? picker.selectedDate : undefined)
                    }
                }
            }
        }
    }
}
