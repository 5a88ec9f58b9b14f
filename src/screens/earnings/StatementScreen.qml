import QtQuick
import QtQuick.Controls
import Tovix

// "Transaction History", page 7 of the shell: one card per movement of the balance, in the
// server's order, under pull-to-refresh. No notice strip on this page.
Rectangle {
    id: page

    property string screenName

    color: Theme.pageBackground

    StatementScreenState {
        id: statement
        objectName: "statementState"
    }

    SecondaryHeader {
        id: header
        width: parent.width
        title: "Transaction History"
        showBackButton: false
    }

    StateView {
        objectName: "statementRows"
        anchors.top: header.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        mode: statement.mode
        emptyText: "No transactions found"

        ListView {
            id: list
            objectName: "statementList"
            anchors.fill: parent
            topMargin: 6
            bottomMargin: 16
            spacing: 12
            clip: true
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragAndOvershootBounds
            model: statement.rows
            delegate: StatementCard {
                required property var modelData
                required property int index
                objectName: "statementCard" + index
                x: 16
                width: ListView.view.width - 32
                row: modelData
            }
        }
        PullToRefresh {
            objectName: "statementPull"
            anchors.fill: list
            flickable: list
            refreshing: statement.refreshing
            onRefresh: statement.refresh()
        }
    }
}
