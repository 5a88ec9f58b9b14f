import QtQuick
import Tovix
import QtQuick.Controls.Material
import Qt5Compat.GraphicalEffects

// The lock screen's own exit question, over a blur of the lock screen.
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

    FastBlur {
        anchors.fill: parent
        radius: 12
        source: ShaderEffectSource {
            sourceItem: question.backdrop
            live: true
            hideSource: false
        }
    }
    Rectangle {
        anchors.fill: parent
        color: "#66000000"
    }

    DropShadow {
        anchors.fill: card
        source: card
        verticalOffset: 15
        radius: 30
        samples: 61
        color: "#4D000000"
    }
    ExitQuestionCard {
        id: card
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
