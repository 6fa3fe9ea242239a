import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// One product of the grid: picture (or keyword icon) with the stock badge, category, name, price
// and an add button. The card and its add button emit `tapped`; an out-of-stock card is
// disabled. Texts come formatted from the grid's model (ProductGridModel's card roles).
AbstractButton {
    id: card

    property string name
    property string categoryText
    property string priceText
    property string stockText
    property bool outOfStock: false
    property bool lowStock: false
    property string iconGlyph
    property string imageUrl

    signal tapped()

    enabled: !outOfStock
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    text: name
    onClicked: card.tapped()

    background: Rectangle {
        radius: 16
        color: AppTheme.surface
        border.width: AppTheme.outlineWidth
        border.color: AppTheme.outline

        Rectangle {
            anchors.fill: parent
            radius: 16
            color: card.pressed ? AppTheme.pressOverlay
                                : card.hovered ? AppTheme.hoverOverlay : "transparent"
        }
        FocusRing {
            radius: 18
            visible: card.visualFocus
        }
    }

    // The content as a child, not the deferred contentItem: its parts are named.
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        opacity: card.enabled ? 1 : 0.7

        Item {
            id: picture

            // The diagonal ramp of the primary colour (4 % to 1 %; 8 % to 3 % in the dark theme)
            // as a vertical and a horizontal ramp of half the strength each: their sum is linear
            // in x + y, and two plain gradients cost less than a gradient shape per card.
            readonly property color fromColor: Qt.rgba(AppTheme.primary.r, AppTheme.primary.g,
                                                       AppTheme.primary.b,
                                                       AppTheme.dark ? 0.04 : 0.02)
            readonly property color toColor: Qt.rgba(AppTheme.primary.r, AppTheme.primary.g,
                                                     AppTheme.primary.b,
                                                     AppTheme.dark ? 0.015 : 0.005)

            objectName: "productPicture"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Rectangle {
                anchors.fill: parent
                radius: 10
                gradient: Gradient {
                    GradientStop { position: 0; color: picture.fromColor }
                    GradientStop { position: 1; color: picture.toColor }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: picture.fromColor }
                    GradientStop { position: 1; color: picture.toColor }
                }
            }

            // Decoded off the GUI thread at the size it is drawn, kept in the image cache. Asked
            // for once the layout has settled (not at each step of it): Qt 6.4 can crash when an
            // image is asked for again at a new size while its first load is still running.
            Image {
                id: image

                // The laid-out size, taken once the current layout pass is over.
                property var wanted: Qt.size(0, 0)

                function settle() {
                    if (width > 0 && height > 0)
                        wanted = Qt.size(Math.round(width), Math.round(height))
                }

                objectName: "productImage"
                anchors.fill: parent
                visible: status === Image.Ready
                source: wanted.width > 0 ? card.imageUrl : ""
                asynchronous: true
                cache: true
                fillMode: Image.PreserveAspectCrop
                sourceSize: wanted
                onWidthChanged: settleTimer.restart()
                onHeightChanged: settleTimer.restart()
                clip: true

                Timer {
                    id: settleTimer

                    interval: 0
                    onTriggered: image.settle()
                }
            }
            AppIcon {
                objectName: "productIcon"
                anchors.centerIn: parent
                visible: image.status !== Image.Ready
                icon: card.iconGlyph
                size: 48
                color: card.outOfStock ? AppTheme.styleHint
                                       : Qt.rgba(AppTheme.primary.r, AppTheme.primary.g,
                                                 AppTheme.primary.b, 0.8)
            }

            Rectangle {
                objectName: "stockBadge"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: 2
                anchors.rightMargin: 2
                width: badgeText.implicitWidth + 16
                height: badgeText.implicitHeight + 6
                radius: height / 2
                color: card.outOfStock ? AppTheme.error
                     : card.lowStock ? AppTheme.warning
                     : AppTheme.dark ? Qt.darker(AppTheme.success, 2.2)
                                     : Qt.lighter(AppTheme.success, 1.9)

                Text {
                    id: badgeText

                    objectName: "stockBadgeText"
                    anchors.centerIn: parent
                    text: card.stockText
                    textFormat: Text.PlainText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    color: card.outOfStock || card.lowStock ? "white"
                         : AppTheme.dark ? Qt.lighter(AppTheme.success, 1.6)
                                         : Qt.darker(AppTheme.success, 1.8)
                }
            }
        }

        Text {
            objectName: "productCategory"
            text: card.categoryText
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 0.8
            color: AppTheme.primary
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Text {
            objectName: "productName"
            text: card.name
            textFormat: Text.PlainText
            font: AppTheme.smallTitleFont
            color: AppTheme.text
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Text {
                objectName: "productPrice"
                text: card.priceText
                textFormat: Text.PlainText
                font.family: AppTheme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
                color: AppTheme.text
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            AbstractButton {
                id: addButton

                objectName: "productAddButton"
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                implicitWidth: 40
                implicitHeight: 40
                onClicked: card.tapped()

                background: Rectangle {
                    radius: width / 2
                    color: !addButton.enabled ? AppTheme.primaryTint8
                         : addButton.pressed ? Qt.darker(AppTheme.primary, 1.15)
                         : addButton.hovered ? Qt.lighter(AppTheme.primary, 1.08) : AppTheme.primary
                }
                contentItem: AppIcon {
                    icon: "\ue854"
                    size: 20
                    color: addButton.enabled ? AppTheme.onPrimary : AppTheme.styleHint
                }
            }
        }
    }
}
