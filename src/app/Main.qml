import QtQuick
import Tovix
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    id: window
    width: 400
    height: 820
    visible: true
    title: "Tovix"
    Material.theme: Theme.materialTheme
    Material.accent: Theme.primary
    Material.primary: Theme.primary
    color: Theme.pageBackground
    font.family: Theme.fontFamily

    // Set by main when the configuration cannot be used; shown above everything.
    property string configError

    // From the bottom: the root navigator with its page dialogs, the utility portal viewer and
    // the connection overlay, all inside the lock wrapper, whose lock screen and exit
    // question draw above them; the toasts above everything. Page dialogs go through
    // DialogHost, never a Quick Controls Popup (those draw in the window overlay, above all of
    // this): PopupGuard closes any popup while the overlay or the lock covers the window.
    BiometricLockWrapper {
        id: lockWrapper
        objectName: "lockWrapper"
        anchors.fill: parent

        Item {
            id: pageStack
            anchors.fill: parent

            Item {
                id: belowOverlay
                anchors.fill: parent

                PageStackView {
                    id: rootNavigator
                    objectName: "rootNavigator"
                    anchors.fill: parent
                    stack: RootNavigator
                }
                DialogLayer {
                    objectName: "dialogLayer"
                    anchors.fill: parent
                }
                UtilityPersistentViewer {
                    objectName: "utilityViewer"
                    anchors.fill: parent
                }
            }

            ConnectionStatusOverlay {
                id: connectionOverlay
                objectName: "connectionOverlay"
                anchors.fill: parent
                backdrop: belowOverlay
            }
        }
    }

    ToastLayer {
        objectName: "toastLayer"
        anchors.fill: parent
    }

    PopupGuard {
        id: popupGuard
        window: window
        blocked: connectionOverlay.visible || lockWrapper.lock.isLocked
    }

    // The route stack was reset (signed out, diverted): the popups go with the page dialogs.
    Connections {
        target: RootNavigator
        function onDialogsClosed() { popupGuard.closeAll() }
    }

    Component.onCompleted: {
        RootNavigator.setAttached(true)
        if (RootNavigator.depth === 0)
            RootNavigator.pushNamed("/")
    }

    Rectangle {
        objectName: "configErrorBanner"
        visible: window.configError.length > 0
        anchors.fill: parent
        color: "white"
        z: 1000
        ServerText {
            anchors.centerIn: parent
            width: parent.width - 48
            text: window.configError
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.danger
        }
        MouseArea { anchors.fill: parent }
    }
}
