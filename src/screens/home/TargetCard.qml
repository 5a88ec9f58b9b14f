import QtQuick
import Tovix

// The carousel of the dashboard: the target page, then one page per picture banner, 2.2
// times as wide as high, with page dots when there are banners.
Item {
    id: card

    readonly property TargetCardState cardState: cardModel
    // The width the target row is laid out at before it is scaled to the page.
    property real layoutWidth: (card.Window.width > 0 ? card.Window.width : width) - 32

    visible: cardModel.pageCount > 0
    implicitHeight: visible ? width / 2.2 : 0
    height: implicitHeight

    TargetCardState {
        id: cardModel
        // The carousel moves on only while the agent can see it.
        seen: card.Seen.shown
        onAnimateToPage: (page) => pages.animateTo(page)
        onJumpToPage: (page) => pages.jumpTo(page)
    }

    Rectangle {
        anchors.fill: frame
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: 16
        color: Qt.rgba(0, 0, 0, 0.06)
    }

    Rectangle {
        id: frame
        objectName: "targetCardFrame"
        anchors.fill: parent
        radius: 16
        color: Theme.cardColor
        border.width: 1
        border.color: Theme.edge
        clip: true

        ListView {
            id: pages
            objectName: "carousel"
            anchors.fill: parent
            anchors.margins: 1
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: cardModel.pageCount
            cacheBuffer: Math.max(0, width * 2)

            function animateTo(page) {
                slide.stop()
                slide.from = contentX
                slide.to = originX + page * width
                slide.start()
            }
            function jumpTo(page) {
                slide.stop()
                positionViewAtIndex(page, ListView.Beginning)
            }

            // On the motion clock, in the notice strip's steps.
            SteppedAnimation {
                id: slide
                duration: 800
                easing.type: Easing.InOutCubic
                onValueChanged: if (running) pages.contentX = value
            }

            // More than half of a page shows: it is the current one.
            onContentXChanged: {
                if (width <= 0)
                    return
                const page = Math.round((contentX - originX) / width)
                if (page !== cardModel.currentBannerIndex)
                    Qt.callLater(cardModel.setCurrentBannerIndex, page)
            }

            delegate: Item {
                id: pageItem
                required property int index
                readonly property bool isTarget: cardModel.showsTarget && index === 0
                readonly property int bannerIndex: index - (cardModel.showsTarget ? 1 : 0)
                width: pages.width
                height: pages.height

                Loader {
                    anchors.fill: parent
                    sourceComponent: pageItem.isTarget ? targetPage : bannerPage
                    property int bannerIndex: pageItem.bannerIndex
                }
            }
        }

        Row {
            objectName: "carouselDots"
            visible: cardModel.showDots
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            spacing: 6
            Repeater {
                model: cardModel.showDots ? cardModel.pageCount : 0
                delegate: Rectangle {
                    id: dot
                    required property int index
                    readonly property bool current: index === cardModel.currentBannerIndex
                    readonly property bool onTarget: cardModel.showsTarget && cardModel.currentBannerIndex === 0
                    readonly property real goalWidth: current ? 16 : 6
                    readonly property color goalColor: current ? Theme.accent
                                                       : !onTarget ? "#80FFFFFF"
                                                       : Theme.dark ? "#4DFFFFFF" : "#669E9E9E"
                    // Size and colour go to their goal in 300 ms, on the motion clock, once
                    // the dot is made (as a Behavior would).
                    property bool made: false
                    property real shownWidth
                    property color shownColor
                    property real fromWidth
                    property color fromColor
                    height: 6
                    radius: 3
                    width: shownWidth
                    color: shownColor
                    Component.onCompleted: {
                        shownWidth = goalWidth
                        shownColor = goalColor
                        made = true
                    }
                    function follow() {
                        if (!made)
                            return
                        fromWidth = shownWidth
                        fromColor = shownColor
                        change.restart()
                    }
                    onGoalWidthChanged: follow()
                    onGoalColorChanged: follow()
                    SteppedAnimation {
                        id: change
                        duration: 300
                        onValueChanged: {
                            const t = value
                            dot.shownWidth = dot.fromWidth + (dot.goalWidth - dot.fromWidth) * t
                            dot.shownColor = Qt.rgba(dot.fromColor.r + (dot.goalColor.r - dot.fromColor.r) * t,
                                                     dot.fromColor.g + (dot.goalColor.g - dot.fromColor.g) * t,
                                                     dot.fromColor.b + (dot.goalColor.b - dot.fromColor.b) * t,
                                                     dot.fromColor.a + (dot.goalColor.a - dot.fromColor.a) * t)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: bannerPage
        Item {
            id: banner
            readonly property int bannerIndex: parent ? parent.bannerIndex : -1
            readonly property var entry: bannerIndex >= 0 && bannerIndex < cardModel.banners.length
                                         ? cardModel.banners[bannerIndex] : null
            readonly property string link: entry ? entry.imageLink : ""

            NetworkImage {
                objectName: "bannerImage"
                anchors.fill: parent
                visible: banner.entry !== null
                link: banner.link
                fillMode: Image.PreserveAspectCrop
                decodeSize: Qt.size(0, 400)
                fallback: unavailable
            }
            MouseArea {
                anchors.fill: parent
                enabled: banner.entry !== null
                cursorShape: Qt.PointingHandCursor
                onClicked: cardModel.handleBannerTap(banner.bannerIndex)
            }
        }
    }

    Component {
        id: unavailable
        Rectangle {
            objectName: "bannerUnavailable"
            color: Theme.dark ? "#FF3A3A3A" : "#FFE0E0E0"
            AppIcon {
                anchors.centerIn: parent
                name: "image_not_supported"
                size: 40
                color: Theme.grey
            }
        }
    }

    Component {
        id: targetPage
        Item {
            Row {
                objectName: "targetChecking"
                visible: !cardModel.targetLoaded
                anchors.centerIn: parent
                spacing: 10
                Spinner {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 18
                    color: Theme.accent
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Checking target details..."
                    size: 13
                    color: Theme.bodyMedium.color
                }
            }

            Column {
                id: target
                visible: cardModel.targetLoaded
                anchors.fill: parent
                anchors.margins: 12
                anchors.bottomMargin: cardModel.showDots ? 18 : 12
                spacing: 8

                Item {
                    id: upper
                    width: parent.width
                    height: parent.height - lower.height - parent.spacing
                    readonly property real fit: Math.min(1, width / targetRow.width, height / targetRow.height)
                    // The row is drawn this much smaller: its texts shrink no further than
                    // what stays 10 px on the screen.
                    readonly property real widthFit: Math.min(1, width / targetRow.width)

                    Row {
                        id: targetRow
                        anchors.centerIn: parent
                        width: card.layoutWidth
                        scale: upper.fit
                        readonly property real side: (width - 64) / 2

                        TargetFigure {
                            width: targetRow.side
                            icon: "trending_up"
                            iconColor: Theme.successDeep
                            label: "Sale Target"
                            value: cardModel.progressText
                            valueColor: Theme.successDeep
                            valueName: "targetProgress"
                            smallest: Math.ceil(10 / upper.widthFit)
                        }

                        Item {
                            width: 64
                            height: 56
                            Rectangle {
                                objectName: "targetRefresh"
                                anchors.centerIn: parent
                                width: 44
                                height: 44
                                radius: 22
                                color: Theme.dark ? "#FF333333" : "#FFFFF3E0"
                                border.width: 1
                                border.color: Theme.tint(Theme.accent, 0.2)
                                AppIcon {
                                    id: refreshIcon
                                    anchors.centerIn: parent
                                    name: "refresh"
                                    size: 24
                                    color: Theme.dark ? "#FFFFB088" : Theme.accent
                                    // Back at its start angle when the spin stops.
                                    rotation: spin.running ? spin.value : 0
                                    SteppedAnimation {
                                        id: spin
                                        from: 0
                                        to: 360
                                        duration: 1000
                                        loops: SteppedAnimation.Infinite
                                        running: cardModel.isRefreshing && refreshIcon.Seen.shown
                                    }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: cardModel.handleRefresh()
                                }
                            }
                        }

                        TargetFigure {
                            width: targetRow.side
                            icon: "flag"
                            iconColor: cardModel.remainingNegative ? Theme.dangerDeep : Theme.successDeep
                            label: "Remaining Target"
                            value: cardModel.remainingText
                            valueColor: cardModel.remainingNegative ? Theme.dangerDeep : Theme.successDeep
                            valueName: "targetRemaining"
                            smallest: Math.ceil(10 / upper.widthFit)
                        }
                    }
                }

                Column {
                    id: lower
                    width: parent.width
                    spacing: 6
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.dividerColor
                    }
                    Item {
                        width: parent.width
                        height: Math.max(reward.implicitHeight, ends.height)
                        ServerText {
                            id: reward
                            objectName: "targetReward"
                            width: parent.width - ends.width - 8
                            text: cardModel.rewardLine
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 11 * TextScale.factor
                            font.weight: Font.DemiBold
                            color: Theme.bodyMedium.color
                        }
                        // The end date is read whole: the reward line gives way to it.
                        FitText {
                            id: ends
                            objectName: "targetEnds"
                            anchors.right: parent.right
                            width: Math.min(implicitWidth, parent.width - 64)
                            horizontalAlignment: Text.AlignRight
                            text: cardModel.endsLine
                            size: 11
                            color: Theme.hintColor
                        }
                    }
                }
            }
        }
    }
}
