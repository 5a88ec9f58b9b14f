import QtQuick
import Tovix

// The notice strip that list pages put under their header: nothing, and no space, when
// there are no notices. The strip stays built while the notices come and go, so it keeps its
// place in the row of notices.
EmergencyTicker {
    banners: AppDataProvider.banners !== undefined && AppDataProvider.banners !== null ? AppDataProvider.banners : []
    horizontalMargin: 16
    verticalMargin: 8
}
