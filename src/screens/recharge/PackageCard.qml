import QtQuick
import QtQuick.Controls
import Tovix

// One plan: the header band with the price badge, the three benefit columns, the social
// marks and the validity with ACTIVATE PLAN.
Rectangle {
    id: card

    property var plan
    property string currencySign
    signal activated()

    height: inner.implicitHeight
    radius: 20
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.dark ? "#26FFFFFF" : "#14000000"

    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: 20
        color: Theme.dark ? "#40000000" : "#12000000"
    }

    Column {
        id: inner
        width: parent.width

        // Header band.
        Item {
            width: parent.width
            height: 64
            // Rounded at the top only: the lower corners fall outside the clip.
            Item {
                anchors.fill: parent
                clip: true
                Rectangle {
                    width: parent.width
                    height: parent.height + 20
                    radius: 20
                    color: Qt.rgba(1, 0.42, 0.208, 0.05)
                }
            }
            Column {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - badge.width - 32
                ServerText {
                    objectName: "planName"
                    width: parent.width
                    text: card.plan.planName
                    elide: Text.ElideRight
                    size: 16
                    font.weight: Font.Black
                    color: Theme.bodyLarge.color
                }
                ServerText {
                    text: card.plan.planType
                    size: 10
                    font.weight: Font.Bold
                    color: Theme.accent
                }
            }
            Item {
                id: badge
                objectName: "priceBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: badgeRow.implicitWidth + 28
                height: 40
                clip: true
                // Rounded on its left side only: the right corners fall outside the clip.
                Rectangle {
                    anchors.fill: parent
                    anchors.rightMargin: -20
                    radius: 20
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#FFF59E0B" }
                        GradientStop { position: 1; color: "#FFD97706" }
                    }
                }
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    AppText {
                        id: sign
                        anchors.baseline: price.baseline
                        text: card.currencySign + " "
                        size: 12
                        font.weight: Font.Black
                        color: "white"
                    }
                    FitText {
                        id: price
                        objectName: "priceText"
                        width: Math.min(implicitWidth, card.width * 0.45 - sign.width)
                        text: card.plan.price
                        size: 18
                        font.weight: Font.Black
                        color: "white"
                    }
                }
            }
        }

        // Benefit columns.
        Row {
            id: columns
            objectName: "benefitRow"
            width: parent.width
            topPadding: 14
            bottomPadding: 14
            readonly property real colWidth: (width - 2) / 3
            BenefitColumn { id: dataColumn; width: columns.colWidth; height: columns.tallest; title: "DATA"; lines: card.plan.data }
            Rectangle { width: 1; height: columns.tallest; color: Theme.dividerColor }
            BenefitColumn { id: voiceColumn; width: columns.colWidth; height: columns.tallest; title: "VOICE / SMS"; lines: card.plan.voice }
            Rectangle { width: 1; height: columns.tallest; color: Theme.dividerColor }
            Item {
                width: columns.colWidth
                height: columns.tallest
                Column {
                    id: othersColumn
                    x: 10
                    width: parent.width - 20
                    spacing: 8
                    SectionTitle { text: "OTHERS" }
                    ServerText {
                        objectName: "othersText"
                        width: parent.width
                        text: card.plan.others
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        size: 10
                        color: Theme.hintColor
                    }
                }
            }
            // Bound, not measured once: a wrapped text settles its height after the card
            // is complete.
            readonly property real tallest: Math.max(dataColumn.contentHeight, voiceColumn.contentHeight,
                                                     othersColumn.implicitHeight)
        }

        // Social media.
        Column {
            visible: card.plan.showSocial
            width: parent.width
            spacing: 10
            bottomPadding: 14
            Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
            SectionTitle { x: 16; objectName: "socialTitle"; text: card.plan.socialTitle }
            Flow {
                x: 16
                width: parent.width - 32
                spacing: 8
                visible: card.plan.social.length > 0
                Repeater {
                    model: card.plan.social
                    delegate: SocialIcon {
                        required property var modelData
                        mark: modelData
                    }
                }
            }
        }

        // Validity and ACTIVATE PLAN.
        Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
        Item {
            objectName: "planFooter"
            width: parent.width
            height: 68
            Rectangle {
                id: validity
                objectName: "validityChip"
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: validityRow.implicitWidth + 20
                height: 32
                radius: 8
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
                border.width: 1
                border.color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.2)
                readonly property color tone: Theme.dark ? Qt.rgba(1, 1, 1, 0.7) : "#FF616161"
                Row {
                    id: validityRow
                    anchors.centerIn: parent
                    spacing: 4
                    FormGlyph { anchors.verticalCenter: parent.verticalCenter; name: "history"; fa: "\uf1da"; size: 12; color: validity.tone }
                    ServerText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.plan.validity
                        size: 10
                        font.weight: Font.Black
                        color: validity.tone
                    }
                }
            }
            Rectangle {
                objectName: "activatePlanButton"
                anchors.left: validity.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                height: 40
                radius: 10
                color: "#FF059669"
                AppText {
                    anchors.centerIn: parent
                    width: parent.width - 12
                    horizontalAlignment: Text.AlignHCenter
                    text: "ACTIVATE PLAN"
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    size: 12
                    font.weight: Font.Black
                    color: "white"
                }
                MouseArea { anchors.fill: parent; onClicked: card.activated() }
            }
        }
    }
}
