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
        cardColor: Theme.cardColor
        titleColor: Theme.bodyMedium.color
        textColor: Qt.rgba(Theme.bodySmall.color.r, Theme.bodySmall.color.g, Theme.bodySmall.color.b,
                           Theme.bodySmall.color.a * 0.7)
        stayBorderColor: Theme.dividerColor
        exitColor: Theme.dark ? "#CC1A1A1A" : "#FF1E232C"
        onStay: dialog.done(false)
        onExit: dialog.done(true)
    }
}
