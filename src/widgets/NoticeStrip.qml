import QtQuick
import Tovix

// The notice strip that list pages put under their header: nothing, and no space, when
// there are no notices. The strip stays built while the notices come and go, so it keeps its
// place in the row of notices.
EmergencyTicker {
    // The notices of the page's screen context.
    banners: notices.banners
    horizontalMargin: 16
    verticalMargin: 8

    NoticeStripState {
        id: notices
    }
}
