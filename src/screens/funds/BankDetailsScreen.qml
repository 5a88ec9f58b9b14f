import QtQuick
import Tovix

// "Bank Accounts": the accounts the agent can pay into.
Rectangle {
    id: page

    property string screenName

    color: Theme.pageBackground

    BankDetailsScreenState {
        id: banks
    }

    SecondaryHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        title: "Bank Accounts"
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
        objectName: "bankScroller"
        anchors.top: notices.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: content.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 14

            AppText {
                text: "Select Bank for Deposit"
                size: 18
                font.weight: Font.Bold
            }

            Spinner {
                objectName: "bankSpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: banks.mode === "loading"
                size: 32
                color: Theme.accent
            }

            Column {
                objectName: "noBankAccounts"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: banks.mode === "empty"
                topPadding: 40
                spacing: 10
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "bank_outline"
                    size: 56
                    color: Theme.grey
                }
                AppText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "No bank accounts available"
                    color: Theme.hintColor
                }
            }

            Repeater {
                model: banks.mode === "list" ? banks.accounts : null
                delegate: BankAccountCard {
                    required property var modelData
                    required property int index
                    objectName: "bankCard" + index
                    width: content.width
                    row: modelData
                    onCopy: banks.copyAccountNumber(modelData.accountNo)
                }
            }
        }
    }
}
