import QtQuick
import Tovix

// The form's top toast: one message of the presenter at a time, fading in and out.
Item {
    id: toast

    property TopToastPresenter presenter
    height: pill.height
    visible: opacity > 0
    opacity: presenter && presenter.showing ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: toast.presenter ? toast.presenter.fadeMs : 300 } }

    Rectangle {
        anchors.fill: pill
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: 30
        color: "#33000000"
    }

    Rectangle {
        id: pill
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(toast.width, row.implicitWidth + 48)
        height: message.implicitHeight + 28
        radius: 30
        color: "#FF2C3E50"
        border.width: 1.5
        border.color: Qt.rgba(1, 1, 1, 0.24)

        Row {
            id: row
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            FormGlyph {
                anchors.verticalCenter: parent.verticalCenter
                name: "info_outline"
                fa: "\uf05a"
                size: 20
                color: Theme.amber
            }
            ServerText {
                id: message
                objectName: "topToastText"
                width: Math.min(implicitWidth, toast.width - 48 - 32)
                anchors.verticalCenter: parent.verticalCenter
                text: toast.presenter ? toast.presenter.message : ""
                wrapMode: Text.Wrap
                size: 13
                font.weight: Font.Bold
                font.letterSpacing: 0.5
                color: "white"
            }
        }
    }
}
