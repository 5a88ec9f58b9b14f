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
    Material.accent: "#FF6B35"
    Material.primary: "#FF6B35"

    // Set by main when the configuration cannot be used; shown above everything.
    property string configError

    // From the bottom: the root navigator with its page dialogs, the utility portal viewer and
    // the connection overlay, all inside the lock wrapper, whose lock screen and exit
    // question draw above them.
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
            }
        }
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
        color: "#FFFFFF"
        z: 1000
        Label {
            anchors.centerIn: parent
            width: parent.width - 48
            text: window.configError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "#EF5350"
        }
        MouseArea { anchors.fill: parent }
    }
}
