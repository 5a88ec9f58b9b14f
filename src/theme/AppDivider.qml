import QtQuick
import Tovix

// The themes' divider line.
Rectangle {
    implicitHeight: Theme.divider.thickness
    implicitWidth: 100
    color: Theme.divider.color
}
