import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovix

// The themes' drawer background and elevation.
Drawer {
    id: control

    background: Rectangle {
        color: Theme.drawer.background

        Elevation {
            objectName: "drawerElevation"
            level: Theme.drawer.elevation
            fullHeight: true
            visible: control.position > 0 && level > 0
        }
    }
}
