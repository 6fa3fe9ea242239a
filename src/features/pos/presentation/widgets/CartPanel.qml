pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The register's cart column: the tabs bar, the active order's header and customer line, its
// lines, and the footer with promotions, discount, payment method, totals, kitchen ticket and
// Charge. Everything it shows comes from the register's state, so a tab switch redraws it all.
//
// The host connects `checkoutRequested()` (Charge) and `customerPickerRequested()` (the attach
// and change-customer buttons).
Rectangle {
    id: panel

    signal checkoutRequested()
    signal customerPickerRequested()

    readonly property CartPanelController controller: panelController

    objectName: "cartPanel"
    color: AppTheme.surface
    implicitWidth: 380

    CartPanelController {
        id: panelController

        objectName: "cartPanelController"
    }

    // When the panel is shorter than its header, a short list of lines and its footer (a member
    // and a discount in the narrow window's sheet), it scrolls as a whole, so Charge stays
    // reachable; otherwise it does not move and the lines list takes the room left.
    Flickable {
        id: scroller

        objectName: "cartPanelScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: interactive

        ScrollIndicator.vertical: ScrollIndicator {
            visible: scroller.interactive
        }

        ColumnLayout {
            id: column

            width: scroller.width
            height: scroller.contentHeight
            spacing: 0

            CartTabsBar {
                controller: panelController
                Layout.fillWidth: true
                onRenameRequested: (tabId, name) => renameDialog.openFor(tabId, name)
            }
            CartHeader {
                controller: panelController
                Layout.fillWidth: true
                onCustomerPickerRequested: panel.customerPickerRequested()
            }
            CartCustomerLine {
                controller: panelController
                Layout.fillWidth: true
                onCustomerPickerRequested: panel.customerPickerRequested()
            }
            AppDivider {
                Layout.fillWidth: true
            }

            Item {
                // At least this much for the lines: part of the panel's height, so a panel too
                // short for it scrolls instead of squeezing the lines away.
                implicitHeight: 96
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 96

                ListView {
                    id: lineList

                    objectName: "cartLines"
                    anchors.fill: parent
                    anchors.margins: 12
                    visible: !panelController.cartEmpty
                    clip: true
                    spacing: 12
                    boundsBehavior: Flickable.StopAtBounds
                    model: panelController.lines
                    delegate: CartLineRow {
                        width: lineList.width
                        controller: panelController
                    }
                }

                ColumnLayout {
                    objectName: "cartEmptyState"
                    anchors.centerIn: parent
                    visible: panelController.cartEmpty
                    spacing: 8

                    AppIcon {
                        icon: "\ue8cc"
                        size: 40
                        color: AppTheme.mutedText
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Label {
                        text: "Your cart is empty"
                        textFormat: Text.PlainText
                        font: AppTheme.bodyFont
                        color: AppTheme.mutedText
                        Layout.alignment: Qt.AlignHCenter
                    }
                    AppButton {
                        objectName: "cartOpenMenu"
                        text: "Add Items / Open Menu"
                        visible: panelController.showsOpenMenuButton
                        Layout.alignment: Qt.AlignHCenter
                        onClicked: panelController.openMenu()
                    }
                }
            }

            AppDivider {
                Layout.fillWidth: true
            }
            CartFooter {
                controller: panelController
                Layout.fillWidth: true
                onCheckoutRequested: panel.checkoutRequested()
            }
        }
    }

    RenameTabDialog {
        id: renameDialog

        controller: panelController
    }
}
