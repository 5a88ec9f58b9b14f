import QtQuick
import Tovix

// "Direct Fund Codes": the agent's auto-fund code or the button that creates one, the four
// steps of a transfer and the banks that take it.
Rectangle {
    id: page

    property string screenName
    readonly property AutoFundScreenState autoFundState: autoFund

    color: Theme.pageBackground

    AutoFundScreenState {
        id: autoFund
    }

    SecondaryHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        title: "Direct Fund Codes"
        showBackButton: false
    }

    NoticeStrip {
        id: notices
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Flickable {
        id: scroller
        objectName: "autoFundScroller"
        anchors.top: notices.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Rectangle {
            width: scroller.width
            height: scroller.contentHeight
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.tint(Theme.pageBackground, Theme.accentSoft) }
                GradientStop { position: 0.45; color: Theme.pageBackground }
            }
        }

        Column {
            id: content
            x: 20
            y: 24
            width: scroller.width - 40
            spacing: 18

            Column {
                width: parent.width
                spacing: 4
                AppText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Automatic Funding"
                    size: 22
                    font.weight: Font.Bold
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Transfer with your code for instant credit."
                    size: 13
                    color: Theme.hintColor
                }
            }

            // The two cards cross-fade when a code comes or goes.
            Item {
                width: parent.width
                height: autoFund.hasCode ? codeCard.implicitHeight : createCard.implicitHeight

                AutoFundCodeCard {
                    id: codeCard
                    objectName: "codeDisplayCard"
                    width: parent.width
                    code: autoFund.code
                    opacity: autoFund.hasCode ? 1 : 0
                    visible: opacity > 0
                    // The card fading out takes no taps.
                    enabled: autoFund.hasCode
                    Behavior on opacity { NumberAnimation { duration: 400 } }
                    onCopy: autoFund.copyCode()
                }
                AutoFundCreateCard {
                    id: createCard
                    objectName: "createCodeCard"
                    width: parent.width
                    busy: autoFund.isGenerating
                    opacity: autoFund.hasCode ? 0 : 1
                    visible: opacity > 0
                    enabled: !autoFund.hasCode
                    Behavior on opacity { NumberAnimation { duration: 400 } }
                    onCreate: autoFund.generate()
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "bolt"
                    size: 18
                    color: Theme.success
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Instant Auto-Process Enabled"
                    size: 13
                    font.weight: Font.DemiBold
                    color: Theme.success
                }
            }

            AutoFundSteps {
                width: parent.width
            }

            Rectangle {
                width: parent.width
                height: supported.implicitHeight + 28
                radius: 14
                color: Theme.accentSoft
                Row {
                    id: supported
                    objectName: "supportedBanks"
                    x: 16
                    width: parent.width - 32
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "bank"
                        size: 20
                        color: Theme.accent
                    }
                    FitText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 30
                        text: "Supported: HNB Bank, Sampath Bank"
                        size: 13
                        font.weight: Font.DemiBold
                        color: Theme.accent
                    }
                }
            }
        }
    }
}
