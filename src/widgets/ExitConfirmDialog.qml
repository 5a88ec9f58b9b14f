import QtQuick
import Tovix

// Shown through DialogHost: the card without a dialog background of its own.
Item {
    id: dialog

    signal done(var answer)

    implicitHeight: card.implicitHeight

    SoftShadow {
        box: card
        cornerRadius: card.radius
        offsetY: 15
        sigma: 9.3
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
