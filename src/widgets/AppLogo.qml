import QtQuick
import Tovix

// The app mark: the orange rounded square with a white "T".
Item {
    id: logo
    implicitWidth: 88
    implicitHeight: 88

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(logo.width, logo.height)
        height: width
        radius: width * 0.26
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: Theme.brandStart }
            GradientStop { position: 1; color: Theme.brandEnd }
        }
        AppText {
            anchors.centerIn: parent
            text: "T"
            color: "white"
            size: parent.width * 0.62
            font.weight: Font.ExtraBold
        }
    }
}
