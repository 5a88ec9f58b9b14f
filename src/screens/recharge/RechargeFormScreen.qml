import QtQuick
import QtQuick.Controls
import Tovix

// The recharge form of one provider, pushed with {provider}. RechargeFormScreenState runs
// the rules; this page draws them and reports the fields' text, caret and focus.
Rectangle {
    id: page

    property string screenName
    property var provider
    readonly property RechargeFormScreenState formState: form
    color: Theme.pageBackground
    focus: true

    function handleBack() {
        return form.handleBack()
    }

    RechargeFormScreenState {
        id: form
        provider: page.provider
        darkTheme: Theme.dark
        onFocusAmountRequested: amountField.forceActiveFocus()
        onUnfocusRequested: page.forceActiveFocus()
    }

    SecondaryHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        title: form.title
        showBackButton: true
        navigator: form.navigator
    }

    NoticeStrip {
        id: notices
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Flickable {
        id: scroller
        objectName: "rechargeScroller"
        anchors.top: notices.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: content.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 16

            Rectangle {
                id: card
                width: parent.width
                height: cardColumn.implicitHeight + 40
                radius: 20
                color: Theme.cardColor
                border.width: 1
                border.color: Theme.edge

                Column {
                    id: cardColumn
                    x: 20
                    y: 20
                    width: card.width - 40
                    spacing: 0

                    Item { width: 1; height: form.look.marginTop }

                    RechargeLogo {
                        anchors.horizontalCenter: parent.horizontalCenter
                        look: form.look
                        link: form.logoLink
                        tone: form.provider ? form.provider.color : "grey"
                    }

                    Item { width: 1; height: form.look.marginBottom }

                    Item { width: 1; height: 16; visible: form.look.showTitle }
                    ServerText {
                        objectName: "rechargeProviderTitle"
                        visible: form.look.showTitle
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: form.provider ? form.provider.name.toUpperCase() : ""
                        wrapMode: Text.Wrap
                        size: 22
                        font.weight: Font.Black
                        color: Theme.bodyLarge.color
                    }
                    Item { width: 1; height: 8; visible: form.look.showDivider }
                    Rectangle {
                        visible: form.look.showDivider
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: form.look.dividerWidth
                        height: form.look.dividerThickness
                        radius: 2
                        color: form.look.dividerColor
                    }

                    Item { width: 1; height: 24 }

                    Item {
                        width: parent.width
                        height: Math.max(targetLabel.implicitHeight, lastChip.height)
                        FieldCaption {
                            id: targetLabel
                            anchors.verticalCenter: parent.verticalCenter
                            text: "TARGET NUMBER"
                        }
                        Rectangle {
                            id: lastChip
                            objectName: "lastRechargeChip"
                            visible: form.lastRecharge !== null && form.lastRecharge !== undefined
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: lastText.implicitWidth + 16
                            height: lastText.implicitHeight + 8
                            radius: 10
                            color: Qt.rgba(1, 0.42, 0.208, 0.1)
                            ServerText {
                                id: lastText
                                anchors.centerIn: parent
                                text: "Last: " + (form.lastRecharge || "")
                                size: 11
                                font.weight: Font.Bold
                                color: Theme.accent
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: form.useLastRecharge()
                            }
                        }
                    }

                    Item { width: 1; height: 8 }

                    ControlledField {
                        id: numberField
                        objectName: "rechargeNumberField"
                        width: parent.width
                        controller: form.numberController
                        placeholderText: form.provider ? form.provider.numberHint : ""
                        leadingName: "phone"
                        leadingFa: "\uf095"
                        onActiveFocusChanged: form.numberFocused = activeFocus

                        Item {
                            objectName: "contactButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 48
                            height: 48
                            FormGlyph {
                                anchors.centerIn: parent
                                name: "contacts"
                                fa: "\uf2ba"
                                size: 22
                                color: Theme.accent
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: form.pickContact()
                            }
                        }
                    }

                    // Prefix, length and digits, while the number is not empty.
                    Item { width: 1; height: 8; visible: form.showNumberStatus }
                    Row {
                        objectName: "numberStatusRow"
                        visible: form.showNumberStatus
                        width: parent.width
                        spacing: 8
                        StatusChip {
                            objectName: "prefixChip"
                            visible: form.showPrefixChip
                            text: form.isPrefixValid ? "PREFIX MATCHED" : "INVALID PREFIX"
                            tone: form.isPrefixValid ? Theme.success : Theme.red
                        }
                        ServerText {
                            objectName: "numberErrorText"
                            visible: form.numberError.length > 0
                            anchors.verticalCenter: parent.verticalCenter
                            text: form.numberError
                            size: 12
                            font.weight: Font.DemiBold
                            color: Theme.orange
                        }
                        StatusChip {
                            objectName: "digitsChip"
                            visible: form.showDigitsChip
                            text: form.digitsChipText
                            tone: Theme.success
                        }
                    }

                    Item { width: 1; height: 20 }
                    FieldCaption { objectName: "amountLabel"; text: form.amountLabel }
                    Item { width: 1; height: 8 }

                    ControlledField {
                        id: amountField
                        objectName: "rechargeAmountField"
                        width: parent.width
                        controller: form.amountController
                        placeholderText: form.provider ? form.provider.amountHint : ""
                        leadingText: form.currencySign
                        onActiveFocusChanged: form.amountFocused = activeFocus
                        Keys.onReturnPressed: form.submit()
                        Keys.onEnterPressed: form.submit()
                    }

                    Item { width: 1; height: 8; visible: form.showAmountStatus }
                    Row {
                        objectName: "amountStatusRow"
                        visible: form.showAmountStatus
                        width: parent.width
                        spacing: 8
                        StatusChip {
                            id: amountChip
                            objectName: "amountChip"
                            text: form.isAmountBlocked ? "BLOCKED" : "WARNING"
                            tone: form.isAmountBlocked ? Theme.red : Theme.orange
                        }
                        ServerText {
                            objectName: "amountErrorText"
                            width: parent.width - amountChip.width - 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: form.amountError
                            wrapMode: Text.Wrap
                            size: 12
                            font.weight: Font.DemiBold
                            color: form.isAmountBlocked ? Theme.red : Theme.orange
                        }
                    }

                    Item { width: 1; height: 24 }

                    Rectangle {
                        id: proceed
                        objectName: "proceedButton"
                        readonly property bool enabledState: !form.isSubmitting
                        enabled: enabledState
                        width: parent.width
                        height: 56
                        radius: 14
                        color: Theme.accent
                        opacity: enabledState ? 1 : 0.5
                        AppText {
                            anchors.centerIn: parent
                            text: "PROCEED"
                            size: 16
                            font.weight: Font.ExtraBold
                            font.letterSpacing: 1
                            color: "white"
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: proceed.enabledState
                            cursorShape: Qt.PointingHandCursor
                            onClicked: form.submit()
                        }
                    }

                    Item { width: 1; height: 12; visible: form.extraButton.length > 0 }
                    Rectangle {
                        id: extra
                        objectName: form.extraButton === "packages" ? "viewPackagesButton" : "checkBalanceButton"
                        visible: form.extraButton.length > 0
                        readonly property color tone: form.extraButton === "packages" ? Theme.primary : Theme.blue
                        width: parent.width
                        height: 50
                        radius: 14
                        color: "transparent"
                        border.width: 1.5
                        border.color: tone
                        Row {
                            anchors.centerIn: parent
                            spacing: 8
                            FormGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                name: form.extraButton === "packages" ? "info_outline" : "wallet"
                                size: 20
                                color: extra.tone
                            }
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: form.extraButton === "packages" ? "VIEW PACKAGE DETAILS" : "CHECK BALANCE"
                                size: 14
                                font.weight: Font.Bold
                                color: extra.tone
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: form.extraButton === "packages" ? form.openPackages() : form.checkBalance()
                        }
                    }
                }
            }

            // Earlier recharges of this number by any agent.
            Column {
                objectName: "globalHistory"
                visible: form.showGlobalHistory
                width: parent.width
                spacing: 10

                Row {
                    spacing: 6
                    FormGlyph { name: "search"; fa: "\uf0ac"; size: 16; color: "grey"; anchors.verticalCenter: parent.verticalCenter }
                    AppText {
                        text: "GLOBAL RECHARGE HISTORY"
                        size: 12
                        font.weight: Font.Bold
                        font.letterSpacing: 1
                        color: "grey"
                    }
                }

                Repeater {
                    model: form.globalHistoryModel
                    delegate: GlobalHistoryCard {
                        required property var modelData
                        required property int index
                        objectName: "globalHistoryCard" + index
                        width: content.width
                        entry: modelData
                        onTapped: form.fillFromHistory(index)
                    }
                }
            }
        }
    }

    TopToast {
        objectName: "topToast"
        presenter: form.fToast
        x: 20
        y: 85
        width: page.width - 40
        z: 10
    }
}
