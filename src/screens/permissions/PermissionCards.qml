import QtQuick
import Tovix

// The three cards both permission pages show, in order, over a permission state.
Column {
    id: cards
    required property QtObject permissions
    spacing: 12

    PermissionCard {
        objectName: "contactsCard"
        title: "Contacts Access"
        subtitle: "Select target numbers directly from your contacts list."
        detail: "Required to select recharge recipients. We never upload or save your contact entries to our servers."
        symbol: "contacts"
        granted: cards.permissions.contactsGranted
        onAllow: cards.permissions.allowContacts()
    }
    PermissionCard {
        objectName: "cameraCard"
        title: "Camera Access"
        subtitle: "Scan transaction QR codes quickly."
        detail: "Required to launch standard QR scanner layouts for payments and transfers. Photos are never recorded."
        symbol: "camera_alt"
        granted: cards.permissions.cameraGranted
        onAllow: cards.permissions.allowCamera()
    }
    PermissionCard {
        objectName: "storageCard"
        title: "Storage & Files"
        subtitle: "Save download receipts and offline cache logs."
        detail: "Required to output receipts as PDF files, share proof images, and maintain secure offline file caches."
        symbol: "folder_shared"
        granted: cards.permissions.storageGranted
        onAllow: cards.permissions.allowStorage()
    }
}
