import QtQuick
import Tovix

// One deposit account: bank, holder, number (large, green) and branch, the auto-fund mark,
// and the copy button for the number.
Rectangle {
    id: card

    property var row: ({})

    signal copy()

    implicitHeight: lines.implicitHeight + 36
    radius: 16
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.hairline

    component Field: Row {
        property string label
        property string value
        width: parent.width
        AppText {
            text: label + " : "
            size: 13
            font.weight: Font.DemiBold
        }
        // A long name or branch goes on to more lines.
        ServerText {
            width: parent.width - x
            text: value
            size: 13
            wrapMode: Text.Wrap
            color: Theme.hintColor
        }
    }

    Column {
        id: lines
        x: 18
        y: 18
        width: card.width - 36 - copyButton.width - 8
        spacing: 6

        Field { objectName: "bankName"; label: "Bank"; value: card.row.bank }
        Field { objectName: "accountHolder"; label: "Account Name"; value: card.row.holder }
        Row {
            width: parent.width
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Account No. : "
                size: 13
                font.weight: Font.DemiBold
            }
            // Read aloud to customers: drawn smaller when short of room, never cut.
            FitText {
                objectName: "accountNumber"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x
                text: card.row.accountNo || ""
                size: 16
                font.weight: Font.Bold
                color: Theme.accountGreen
            }
        }
        Field { objectName: "bankBranch"; label: "Branch"; value: card.row.branch }

        Rectangle {
            objectName: "autofundBadge"
            visible: card.row.autofund === true
            width: badgeRow.implicitWidth + 16
            height: badgeRow.implicitHeight + 8
            radius: 8
            color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.16)
            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 4
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "bolt"
                    size: 14
                    color: Theme.amber
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "AUTOFUND SUPPORTED"
                    size: 10
                    font.weight: Font.Bold
                    font.letterSpacing: 0.5
                    color: Theme.gold
                }
            }
        }
    }

    Rectangle {
        id: copyButton
        objectName: "copyAccountButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 14
        width: 38
        height: 38
        radius: 19
        color: Theme.accentSoft
        AppIcon {
            anchors.centerIn: parent
            name: "content_copy"
            size: 18
            color: Theme.accent
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: card.copy()
        }
    }
}
