import QtQuick
import Tovix

// The page of "/": an animated logo on a warm gradient with the title, the version line and a
// spinner, while the state runs the start-up road.
Item {
    id: page
    objectName: "splashScreen"

    SplashScreenState { id: splash }

    // The intro (1,600 ms, once) and the hover after it (4 s each way, for as long as the page),
    // on the motion clock: the window draws one frame a step, and the start-up road runs in
    // between, where animations of their own would keep the window drawing back to back.
    readonly property real fade: fadeIn.value
    readonly property real grow: growIn.value
    readonly property real turn: turnIn.value
    readonly property real tilt: tiltIn.value
    property bool introDone: false
    readonly property real hover: hoverClock.value // the hover clock, linear from 0 to 1 and back
    readonly property real hoverCurve: -(Math.cos(Math.PI * hover) - 1) / 2
    readonly property real discTurn: introDone ? -0.12 + 0.24 * hoverCurve : turn
    readonly property real discTilt: introDone ? -0.06 + 0.12 * hoverCurve : tilt

    // ease-in over the first 60 % of the intro
    SteppedAnimation {
        id: fadeIn
        from: 0; to: 1; duration: 960
        easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 1, 1, 1, 1]
        running: true
    }
    SteppedAnimation { id: growIn; from: 0.4; to: 1; duration: 1600; easing.type: Easing.OutBack; running: true }
    SteppedAnimation { id: turnIn; from: -4.71238898038469; to: 0; duration: 1600; easing.type: Easing.OutCubic; running: true }
    SteppedAnimation {
        id: tiltIn
        from: 0.6; to: 0; duration: 1600
        easing.type: Easing.OutCubic
        running: true
        onFinished: {
            page.introDone = true
            hoverClock.start()
        }
    }

    SteppedAnimation {
        id: hoverClock
        from: 0; to: 1; duration: 4000
        loops: SteppedAnimation.Infinite
        alternate: true
    }

    // Radial gradient from the centre; the radius is relative to the shorter side.
    RadialFill {
        anchors.fill: parent
        radius: 1.3 * Math.min(page.width, page.height)
        stops: [[0.0, "#FFFF8E53"], [0.45, "#FFFF4E50"], [1.0, "#FF1E0B07"]]
    }

    // The glow behind the logo: 200 wide, spread 10 and blur 40.
    RadialFill {
        id: glow
        width: 300
        height: 300
        x: (page.width - width) / 2
        y: column.y + disc.y + disc.height / 2 - height / 2
        scale: page.introDone ? 0.95 + 0.15 * page.hover : 0.95 * page.grow
        opacity: page.introDone ? 0.45 + 0.15 * (1 - page.hover) : 0.45 * page.fade
        radius: 150
        stops: [[0.0, "#D9FF8E53"], [0.6, "#D9FF8E53"], [0.73, "#6CFF8E53"], [1.0, "#00FF8E53"]]
    }

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 0
        opacity: page.introDone ? 1 : page.fade
        scale: page.introDone ? 1 : page.grow

        Item {
            id: disc
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160
            height: 160

            transform: [
                Rotation {
                    origin.x: 80; origin.y: 80
                    axis { x: 0; y: 1; z: 0 }
                    angle: page.discTurn * 180 / Math.PI
                },
                Rotation {
                    origin.x: 80; origin.y: 80
                    axis { x: 1; y: 0; z: 0 }
                    angle: page.discTilt * 180 / Math.PI
                }
            ]

            // Two soft shadows under the disc.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -6
                anchors.topMargin: 4
                radius: width / 2
                color: "#14000000"
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                anchors.topMargin: 2
                radius: width / 2
                color: "#1F000000"
            }
            Rectangle {
                anchors.fill: parent
                radius: 80
                color: Qt.rgba(1, 1, 1, 0.96)
                border.width: 1.5
                border.color: Qt.rgba(1, 1, 1, 0.3)
                AppLogo {
                    anchors.fill: parent
                    anchors.margins: 24
                }
            }
        }

        Item { width: 1; height: 28 }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: title.implicitWidth
            height: title.implicitHeight
            Text {
                x: 0; y: 2
                text: title.text
                font: title.font
                color: "#66000000"
            }
            AppText {
                id: title
                objectName: "splashTitle"
                text: "Tovix Multi recharge System"
                color: Qt.rgba(1, 1, 1, 0.95)
                size: 16
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
            }
        }

        Item { width: 1; height: 8 }

        AppText {
            objectName: "splashVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            text: splash.versionLine
            color: Qt.rgba(1, 1, 1, 0.7)
            size: 12
            font.letterSpacing: 0.8
        }

        Item { width: 1; height: 32 }

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 24
            lineWidth: 2.5
            color: "white"
        }
    }
}
