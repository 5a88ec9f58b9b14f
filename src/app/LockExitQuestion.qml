import QtQuick
import Tovix
import QtQuick.Controls.Material

// The lock screen's own exit question, over a blur of the lock screen taken as it opens.
Item {
    id: question

    required property BiometricLockWrapperState lock
    required property Item backdrop
    readonly property bool dark: Material.theme === Material.Dark

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
    }

    BlurredSnapshot {
        objectName: "lockExitBlur"
        anchors.fill: parent
        source: question.backdrop
        blur: 2.5
    }
    Rectangle {
        anchors.fill: parent
        color: "#66000000"
    }

    SoftShadow {
        box: card
        cornerRadius: card.radius
        offsetY: 15
        sigma: 9.3
        color: "#4D000000"
    }
    ExitQuestionCard {
        id: card
        objectName: "lockExitCard"
        anchors.centerIn: parent
        width: parent.width - 64
        cardColor: question.dark ? "#FF1E1E1E" : "white"
        titleColor: Theme.textHigh
        textColor: Theme.textMedium
        stayBorderColor: question.dark ? "#3DFFFFFF" : "#1F000000"
        exitColor: question.dark ? "#FF2C2C2C" : Theme.inkButton
        onStay: question.lock.stay()
        onExit: question.lock.exitApplication()
    }
}
