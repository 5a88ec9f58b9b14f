import QtQuick
import Tovix

// The page header: the back arrow (through the utility viewer first) or the drawer's menu
// icon, the title in upper case and optional actions after it.
Item {
    id: header

    property string title
    property bool showBackButton: false
    default property alias actions: actionRow.data
    // The system status area above the header; none on the desktop.
    property real topInset: 0
    // What the back arrow closes the page on: the page state's navigator.
    property PageStack navigator: null

    // 32 for the row and 20 around it; more when a long title takes two lines.
    implicitHeight: topInset + 40 + content.height
    height: implicitHeight

    // The utility viewer of the page's screen context.
    SecondaryHeaderState {
        id: headerState
    }

    function goBack() {
        if (headerState.closeUtilityPanel())
            return
        if (header.navigator)
            header.navigator.pop()
    }

    // The nearest page frame with a drawer, found upwards.
    function openMenu() {
        for (let item = header.parent; item; item = item.parent) {
            if (typeof item.openDrawer === "function") {
                item.openDrawer()
                return
            }
        }
    }

    // The shadow, 4 down with a blur of 10, as plain rectangles: below a bar the whole window
    // wide, a blurred copy is a band that fades downwards (the Gaussian's tail, sampled at a
    // third of its width). No shader effect, so every renderer draws it, and nothing to redo.
    Rectangle {
        anchors.top: bar.bottom
        width: bar.width
        height: 12
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.tint(Theme.headerShadow, 0.885) }
            GradientStop { position: 0.333; color: Theme.tint(Theme.headerShadow, 0.5) }
            GradientStop { position: 0.667; color: Theme.tint(Theme.headerShadow, 0.115) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    DiagonalGradient {
        id: bar
        anchors.fill: parent
        startColor: Theme.headerStart
        endColor: Theme.headerEnd
    }

    Row {
        id: content
        x: 20
        y: header.topInset + 20
        width: header.width - 40
        height: Math.max(32, titleText.height)
        spacing: 0

        Item {
            id: leading
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32

            Rectangle {
                objectName: "headerBackButton"
                visible: header.showBackButton
                anchors.fill: parent
                radius: 16
                color: Theme.headerControl
                AppIcon {
                    anchors.centerIn: parent
                    name: "arrow_back"
                    size: 18
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: header.goBack()
                }
            }

            AppIcon {
                objectName: "headerMenuButton"
                visible: !header.showBackButton
                anchors.centerIn: parent
                name: "menu"
                size: 28
                color: "white"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.PointingHandCursor
                    onClicked: header.openMenu()
                }
            }
        }

        Item { width: 16; height: 1 }

        // A long title ("PAYMENT DETAILS - " and an operator's name) is drawn smaller, then
        // on two lines, never cut.
        FitText {
            id: titleText
            objectName: "headerTitle"
            width: content.width - leading.width - 16 - actionRow.width
            anchors.verticalCenter: parent.verticalCenter
            text: header.title.toUpperCase()
            size: 18
            minimumSize: 13
            font.weight: Font.ExtraBold
            font.letterSpacing: 1.2
            color: "white"
        }

        Row {
            id: actionRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
        }
    }
}
