import QtQuick
import Qt5Compat.GraphicalEffects
import Tovix

// Shown through DialogHost: the card without a dialog background of its own.
Item {
    id: dialog

    signal done(var answer)

    implicitHeight: card.implicitHeight

    DropShadow {
        anchors.fill: card
        source: card
        verticalOffset: 15
        radius: 30
        samples: 61
        color: "#26000000"
    }
    ExitQuestionCard {
        id: card
        objectName: "exitConfirmCard"
        width: parent.width
        // In the dark theme EXIT is the dark fill at 80 %.
        exitColor: Theme.dark ? Theme.tint(Theme.inkButton, 0.8) : Theme.inkButton
        onStay: dialog.done(false)
        onExit: dialog.done(true)
    }
}
