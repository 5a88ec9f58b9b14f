import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Tovix

// The themes' drawer background and elevation.
Drawer {
    id: control

    background: Rectangle {
        color: Theme.drawer.background

        // Shader shadows only where the renderer has shaders.
        layer.enabled: control.position > 0 && Theme.drawer.elevation > 0
                       && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: ElevationEffect {
            elevation: Theme.drawer.elevation
            fullHeight: true
        }
    }
}
