import QtQuick
import Tovix

// The page dialogs of DialogHost, in the layer just above the root navigator. Each dialog is
// a component of the module with a signal done(var answer).
Item {
    id: dialogLayer

    Repeater {
        model: DialogHost

        delegate: Item {
            id: entry

            required property int dialogId
            required property string component
            required property var properties
            required property bool dismissible

            width: dialogLayer.width
            height: dialogLayer.height

            Rectangle {
                objectName: "dialogBarrier"
                anchors.fill: parent
                color: Theme.scrim
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.AllButtons
                    onClicked: DialogHost.tapOutside(entry.dialogId)
                }
            }

            Loader {
                id: loader
                z: 2
                // A bottom sheet (placement "bottom") spans the window's width at its foot.
                readonly property bool sheet: item !== null && item.placement === "bottom"
                x: (parent.width - width) / 2
                y: sheet ? parent.height - height : (parent.height - height) / 2
                // The window's width less 24 on each side (up to 560), or less the dialog's
                // own side inset when it names one.
                width: sheet ? parent.width
                             : item && item.sideInset !== undefined ? parent.width - 2 * item.sideInset
                                                                    : Math.min(parent.width - 48, 560)
                Component.onCompleted: setSource(ModuleFiles.source(entry.component), entry.properties)
            }

            // Taps on the dialog itself never reach the barrier.
            MouseArea {
                x: loader.x
                y: loader.y
                width: loader.width
                height: loader.height
                // Between the barrier and the dialog: a tap on the dialog's own blank parts
                // stops here instead of counting as one outside it.
                z: 1
                acceptedButtons: Qt.AllButtons
            }

            Connections {
                target: loader.item
                ignoreUnknownSignals: true
                function onDone(answer) { DialogHost.answer(entry.dialogId, answer) }
            }
        }
    }
}
