import QtQuick
import Tovix
import QtQuick.Window

// Wraps the page stack; the lock screen and its exit question draw above all of it.
Item {
    id: wrapper

    default property alias child: childHolder.data
    readonly property BiometricLockWrapperState lock: lockState

    BiometricLockWrapperState {
        id: lockState
    }

    Item {
        id: childHolder
        anchors.fill: parent
    }

    LockScreen {
        id: lockScreen
        objectName: "lockScreen"
        anchors.fill: parent
        lock: lockState
        visible: lockState.isLocked
    }

    Loader {
        objectName: "lockExitQuestion"
        anchors.fill: parent
        active: lockState.isLocked && lockState.showExitConfirm
        sourceComponent: LockExitQuestion {
            lock: lockState
            backdrop: lockScreen
        }
    }
}
