import QtQuick
import QtQuick.Controls
import Tovix

// One social-media mark in a tinted circle; a tap shows its name above it.
Item {
    id: icon

    property var mark
    width: 36
    height: 36

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(icon.mark.tint.r, icon.mark.tint.g, icon.mark.tint.b, 0.1)
    }

    // Font glyph or drawn symbol.
    FormGlyph {
        anchors.centerIn: parent
        visible: icon.mark.kind === "glyph" || icon.mark.kind === "symbol" || icon.mark.kind === "fallback"
        fa: icon.mark.kind === "glyph" ? icon.mark.glyph : ""
        brand: icon.mark.brandFont === true
        name: icon.mark.kind === "symbol" ? icon.mark.symbol : "apps"
        size: 20
        color: icon.mark.kind === "fallback" ? Theme.grey : icon.mark.color
    }

    // The drawn badges.
    Rectangle {
        visible: icon.mark.kind === "badge"
        anchors.centerIn: parent
        width: 20
        height: 20
        radius: icon.mark.badge === "imo" || icon.mark.badge === "signal" ? 10 : 4
        color: icon.mark.color
        border.width: icon.mark.badge === "classroom" ? 1.5 : 0
        border.color: "#FFF4B400"
        Text {
            anchors.centerIn: parent
            visible: icon.mark.badge === "imo" || icon.mark.badge === "notion" || icon.mark.badge === "moodle"
            text: icon.mark.badge === "imo" ? "imo" : (icon.mark.badge === "notion" ? "N" : "m")
            font.family: icon.mark.badge === "imo" ? Theme.fontFamily : "serif"
            font.pixelSize: icon.mark.badge === "imo" ? 8 : 13
            font.weight: Font.Black
            color: "white"
        }
        FormGlyph {
            anchors.centerIn: parent
            visible: icon.mark.badge === "signal" || icon.mark.badge === "classroom"
            name: icon.mark.badge === "signal" ? "chat_bubble" : "person"
            size: 11
            color: "white"
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: tip.visible = !tip.visible
    }

    Rectangle {
        id: tip
        objectName: "socialTooltip"
        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.top
        anchors.bottomMargin: 4
        z: 5
        width: tipText.implicitWidth + 16
        height: tipText.implicitHeight + 8
        radius: 8
        color: "#FF34495E"
        ServerText {
            id: tipText
            anchors.centerIn: parent
            text: icon.mark.tooltip
            size: 10
            font.weight: Font.Bold
            color: "white"
        }
        Timer { running: tip.visible; interval: 1500; onTriggered: tip.visible = false }
    }
}
