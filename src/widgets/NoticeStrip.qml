import QtQuick
import Tovix

// The notice strip that list pages put under their header: nothing, and no space, when
// there are no notices.
Item {
    id: strip

    property var banners: AppDataProvider.banners

    implicitHeight: loader.item ? loader.item.implicitHeight : 0
    height: implicitHeight
    visible: loader.active

    Loader {
        id: loader
        width: strip.width
        active: strip.banners !== undefined && strip.banners !== null && strip.banners.length > 0
        sourceComponent: EmergencyTicker {
            width: strip.width
            banners: strip.banners
            horizontalMargin: 16
            verticalMargin: 8
        }
    }
}
