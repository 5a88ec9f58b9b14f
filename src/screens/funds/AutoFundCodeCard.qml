import QtQuick
import Tovix

// The agent's deposit code on the orange card, with COPY CODE.
Rectangle {
    id: card

    property string code

    signal copy()

    implicitHeight: column.implicitHeight + 48
    radius: 20
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Theme.headerStart }
        GradientStop { position: 1; color: Theme.headerEnd }
    }

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 40
        spacing: 14

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "YOUR DEPOSIT CODE"
            size: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 2
            color: Qt.rgba(1, 1, 1, 0.85)
        }
        ServerText {
            objectName: "autoFundCode"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width)
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: card.code
            size: 32
            font.weight: Font.Black
            font.letterSpacing: 4
            color: "white"
        }
        Rectangle {
            objectName: "copyCodeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: copyRow.implicitWidth + 32
            height: 38
            radius: 19
            color: "white"
            Row {
                id: copyRow
                anchors.centerIn: parent
                spacing: 8
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "content_copy"
                    size: 16
                    color: Theme.accent
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "COPY CODE"
                    size: 13
                    font.weight: Font.Bold
                    color: Theme.accent
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: card.copy()
            }
        }
    }
}
