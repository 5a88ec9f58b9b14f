import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovix

// A sample page in the theme in force, with the toast layer above a stand-in for the
// connection overlay; the look test renders it in both themes.
ApplicationWindow {
    id: window
    width: 400
    height: 760
    visible: true
    title: "Theme gallery"

    // What the app root binds: the Material style follows the theme.
    Material.theme: Theme.materialTheme
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.pageBackground
    Material.foreground: Theme.bodyMedium.color
    font.family: Theme.fontFamily

    property bool offlineShown: false

    header: AppBar {
        objectName: "appBar"
        title: "Sample Page"
        leading: Text {
            width: 48; height: 56
            text: "\u2630"
            color: Theme.appBar.iconColor
            font.pixelSize: 22
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    ColumnLayout {
        objectName: "page"
        anchors.fill: parent
        anchors.topMargin: 10
        spacing: 0

        Text {
            Layout.leftMargin: 16
            text: "Title large"
            font: Theme.titleLarge.font
            color: Theme.titleLarge.color
        }
        Text {
            Layout.leftMargin: 16
            text: "Title medium \u00b7 Body large text"
            font: Theme.titleMedium.font
            color: Theme.titleMedium.color
        }
        Text {
            Layout.leftMargin: 16
            text: "Title small in the secondary colour"
            font: Theme.titleSmall.font
            color: Theme.titleSmall.color
        }

        AppCard {
            objectName: "card"
            Layout.fillWidth: true
            ColumnLayout {
                anchors.fill: parent
                spacing: 4
                Text {
                    text: "Current Balance"
                    font: Theme.bodySmall.font
                    color: Theme.bodySmall.color
                }
                Text {
                    text: "Rs. 12,500.00"
                    font: Theme.titleLarge.font
                    color: Theme.titleLarge.color
                }
                AppDivider { Layout.fillWidth: true }
                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: "Body medium: the quick brown fox jumps over the lazy dog."
                    font: Theme.bodyMedium.font
                    color: Theme.bodyMedium.color
                }
                Text {
                    text: "Hint colour text"
                    font.pixelSize: 13
                    color: Theme.hintColor
                }
            }
        }

        AppTextField {
            objectName: "field"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            placeholderText: "Mobile number"
        }
        AppTextField {
            objectName: "focusedField"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            text: "0771234567"
        }
        AppButton {
            objectName: "button"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 14
            text: "PROCEED"
        }
        Text {
            Layout.leftMargin: 16
            Layout.topMargin: 8
            text: "API KEY  tvx_3f9a\u20268c21"
            font.family: Theme.monoFontFamily
            font.pixelSize: 13
            color: Theme.bodyMedium.color
        }

        Item { Layout.fillHeight: true }

        // The bottom bar values, as the main shell's bar uses them.
        Rectangle {
            objectName: "bottomBar"
            Layout.fillWidth: true
            implicitHeight: 60
            color: Theme.bottomBar.background
            Row {
                anchors.centerIn: parent
                spacing: 36
                Repeater {
                    model: ["Home", "Auto Fund", "Banks", "History", "Profile"]
                    Text {
                        text: modelData
                        font.pixelSize: Theme.bottomBar.labelSize
                        font.weight: index === 0 ? Theme.bottomBar.selectedLabelWeight : Font.Normal
                        color: index === 0 ? Theme.bottomBar.selectedColor : Theme.bottomBar.unselectedColor
                    }
                }
            }
        }
    }

    // Stand-in for the connection overlay's place: the toasts must draw above it.
    Rectangle {
        objectName: "overlayStandIn"
        parent: Overlay.overlay
        anchors.fill: parent
        visible: window.offlineShown
        color: Qt.rgba(0, 0, 0, 0.65)
        z: 50
        Rectangle {
            anchors.centerIn: parent
            width: parent.width - 56
            height: 200
            radius: 24
            color: Theme.cardColor
            Text {
                anchors.centerIn: parent
                text: "No Internet Connection"
                font.pixelSize: 18
                font.bold: true
                color: Theme.bodyMedium.color
            }
        }
    }

    ToastLayer {
        objectName: "toasts"
        parent: Overlay.overlay
        anchors.fill: parent
        z: 100
    }
}
