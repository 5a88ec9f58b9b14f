import QtQuick
import Tovix

// The in-window toasts, hosted by the root above every other layer. A toast shows at
// once, beside any still showing, goes away by itself and never takes input.
Item {
    id: toastLayer

    // How many toasts each edge shows at most; the oldest make room.
    property int maxPerEdge: 4

    readonly property alias topToasts: topColumn
    readonly property alias bottomToasts: bottomColumn

    enabled: false

    ToastFeed {
        onToast: (message, background, textColor, fontSize, atTop, durationMs) => {
            const column = atTop ? topColumn : bottomColumn
            if (column.children.length >= toastLayer.maxPerEdge)
                column.children[0].dismiss()
            bubble.createObject(column, {
                message: message, background: background, textColor: textColor,
                fontSize: fontSize, durationMs: durationMs
            })
        }
    }

    Column {
        id: topColumn
        anchors.top: parent.top
        anchors.topMargin: 48
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
    }

    Column {
        id: bottomColumn
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 64
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
    }

    Component {
        id: bubble

        Rectangle {
            id: toast

            property string message
            property color background
            property color textColor
            property int fontSize: 14
            property int durationMs: 2000

            function dismiss() {
                if (!fadeOut.running) {
                    life.stop()
                    fadeOut.start()
                }
            }

            width: Math.min(Math.ceil(natural.advanceWidth) + 48, toastLayer.width - 48)
            height: label.implicitHeight + 24
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
            radius: 24
            color: toast.background
            opacity: 0

            TextMetrics {
                id: natural
                text: toast.message
                font: label.font
            }

            ServerText {
                id: label
                anchors.centerIn: parent
                width: parent.width - 48
                text: toast.message
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: toast.textColor
                size: toast.fontSize
            }

            Timer {
                id: life
                interval: toast.durationMs
                running: true
                onTriggered: fadeOut.start()
            }

            NumberAnimation on opacity {
                to: 1
                duration: 150
            }

            SequentialAnimation {
                id: fadeOut
                NumberAnimation { target: toast; property: "opacity"; to: 0; duration: 150 }
                ScriptAction { script: toast.destroy() }
            }
        }
    }
}
