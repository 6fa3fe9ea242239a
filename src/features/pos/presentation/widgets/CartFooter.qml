pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The footer: applicable promotions, the discount button, payment method, totals, the kitchen
// ticket and Charge.
ColumnLayout {
    id: footer

    required property CartPanelController controller

    signal checkoutRequested()

    spacing: 6

    // Promotions the server applies to this cart.
    ColumnLayout {
        objectName: "cartPromotions"
        visible: footer.controller.showsPromotions
        spacing: 4
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8

        Label {
            text: "APPLICABLE PROMOTIONS"
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            font.bold: true
            color: AppTheme.mutedText
        }
        ListView {
            id: chipList

            objectName: "cartPromotionChips"
            orientation: ListView.Horizontal
            spacing: 6
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            implicitHeight: 40
            model: footer.controller.promotions
            Layout.fillWidth: true

            delegate: AbstractButton {
                id: promoChip

                required property int index
                required property string promotionId
                required property string label
                required property bool selected

                objectName: "cartPromotion_" + index
                height: chipList.height
                leftPadding: 12
                rightPadding: 12
                onClicked: footer.controller.togglePromotion(promoChip.promotionId)

                background: Rectangle {
                    radius: height / 2
                    color: promoChip.selected ? AppTheme.primaryTint24 : "transparent"
                    border.width: AppTheme.outlineWidth
                    border.color: promoChip.selected ? AppTheme.primary : AppTheme.outline

                    FocusRing {
                        radius: height / 2
                        visible: promoChip.visualFocus
                    }
                }
                contentItem: RowLayout {
                    spacing: 4

                    AppIcon {
                        visible: promoChip.selected
                        icon: "\ue5ca"
                        size: 14
                        color: AppTheme.primary
                    }
                    Label {
                        objectName: "cartPromotionText_" + promoChip.index
                        text: promoChip.label
                        textFormat: Text.PlainText
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        font.bold: promoChip.selected
                        color: promoChip.selected ? AppTheme.primary : AppTheme.text
                    }
                }
            }
        }
    }

    // Discount: opens the dialog whatever the permission; the permission chooses the icon.
    AbstractButton {
        id: discountButton

        objectName: "cartDiscountButton"
        visible: footer.controller.showsDiscountButton
        implicitHeight: 40
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: footer.controller.showsPromotions ? 0 : 8
        onClicked: discountDialog.openDialog()

        background: Rectangle {
            radius: 8
            color: footer.controller.discountActive ? AppTheme.primaryTint8
                                                    : discountButton.down ? AppTheme.primaryTint8
                                                                          : "transparent"
            border.width: AppTheme.outlineWidth
            border.color: footer.controller.discountActive ? AppTheme.primary : AppTheme.outline

            FocusRing {
                radius: 10
                visible: discountButton.visualFocus
            }
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 8

                AppIcon {
                    objectName: "cartDiscountIcon"
                    icon: footer.controller.hasDiscountPermission ? "\ueb58" : "\ue897"
                    size: 18
                    color: footer.controller.discountActive ? AppTheme.primary : AppTheme.text
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    objectName: "cartDiscountText"
                    text: footer.controller.discountButtonText
                    textFormat: Text.PlainText
                    font: AppTheme.smallTitleFont
                    color: footer.controller.discountActive ? AppTheme.primary : AppTheme.text
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, discountButton.availableWidth - 40)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }

    Label {
        text: "Payment Method"
        textFormat: Text.PlainText
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        font.bold: true
        color: AppTheme.text
        Layout.leftMargin: 16
    }
    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16

        PaymentChip {
            objectName: "cartPaymentCash"
            label: "Cash"
            glyph: "\uef63"
            selected: footer.controller.paymentMethod === "cash"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: footer.controller.choosePaymentMethod("cash")
        }
        PaymentChip {
            objectName: "cartPaymentCard"
            label: "Card"
            glyph: "\ue870"
            selected: footer.controller.paymentMethod === "card"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: footer.controller.choosePaymentMethod("card")
        }
        PaymentChip {
            objectName: "cartPaymentQr"
            label: "QR Pay"
            glyph: "\uef6b"
            selected: footer.controller.paymentMethod === "qr"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: footer.controller.choosePaymentMethod("qr")
        }
    }

    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16

        PriceSummaryRow {
            objectName: "cartSubtotal"
            label: "Subtotal"
            amount: footer.controller.subtotalText
            Layout.fillWidth: true
        }
        PriceSummaryRow {
            objectName: "cartDiscountRow"
            visible: footer.controller.showsDiscountRow
            label: footer.controller.discountRowLabel
            amount: footer.controller.discountRowAmount
            tint: AppTheme.destructive
            Layout.fillWidth: true
        }
        PriceSummaryRow {
            objectName: "cartTax"
            label: "Sales Tax (10%)"
            amount: footer.controller.taxText
            Layout.fillWidth: true
        }
        AppDivider {
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.bottomMargin: 2
        }
        PriceSummaryRow {
            objectName: "cartTotal"
            label: "Total Price"
            amount: footer.controller.totalText
            large: true
            Layout.fillWidth: true
        }
    }

    AppButton {
        id: kitchenButton

        objectName: "cartKitchenButton"
        visible: footer.controller.showsKitchenButton
        enabled: !footer.controller.cartEmpty
        implicitHeight: 40
        text: "Send to Kitchen (KOT)"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        onClicked: footer.controller.sendToKitchen()
    }

    Button {
        id: chargeButton

        objectName: "cartCharge"
        enabled: !footer.controller.cartEmpty
        implicitHeight: 52
        topInset: 0
        bottomInset: 0
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 12
        onClicked: footer.checkoutRequested()

        background: Rectangle {
            radius: 10
            color: chargeButton.enabled ? (chargeButton.down ? Qt.darker(AppTheme.primary, 1.15)
                                                             : AppTheme.primary)
                                        : AppTheme.outline

            FocusRing {
                radius: 12
                visible: chargeButton.visualFocus
            }
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 8

                AppIcon {
                    icon: footer.controller.paymentMethod === "card" ? "\ue870"
                          : footer.controller.paymentMethod === "qr" ? "\uef6b" : "\uef63"
                    size: 20
                    color: chargeButton.enabled ? AppTheme.onPrimary : AppTheme.mutedText
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    objectName: "cartChargeText"
                    text: footer.controller.chargeText
                    textFormat: Text.PlainText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 16
                    font.bold: true
                    color: chargeButton.enabled ? AppTheme.onPrimary : AppTheme.mutedText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    width: Math.min(implicitWidth, chargeButton.availableWidth - 40)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }

    DiscountDialog {
        id: discountDialog

        controller: footer.controller
    }
}
