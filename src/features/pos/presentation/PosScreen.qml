import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Vidivo

// The register: shift gate, product grid or floor map, and the cart panel beside it (wide
// windows) or behind a floating bar and a bottom sheet (narrow ones).
Item {
    id: screen

    objectName: "posScreen"

    readonly property bool wide: controller.isWide(width)
    readonly property bool barShown: controller.floatingBarShown(width, controller.cartEmpty)

    // The cart's Charge: the sheet of narrow windows closes first, then checkout opens.
    function charge() {
        cartSheet.close()
        checkout.openForActiveOrder()
    }

    // A cart panel's Charge and customer buttons.
    function connectCart(cart: CartPanel) {
        cart.checkoutRequested.connect(screen.charge)
        cart.customerPickerRequested.connect(customerPicker.open)
    }

    PosScreenController {
        id: controller
    }

    // Closed shift: nothing may be sold.
    Item {
        anchors.fill: parent
        visible: controller.gateShown

        AppCard {
            objectName: "shiftGate"
            anchors.centerIn: parent
            width: Math.min(500, parent.width - 32)
            implicitHeight: gateColumn.implicitHeight + 64

            ColumnLayout {
                id: gateColumn

                anchors.fill: parent
                anchors.margins: 32
                spacing: 16

                Rectangle {
                    width: 72
                    height: 72
                    radius: 36
                    color: Qt.rgba(AppTheme.warning.r, AppTheme.warning.g, AppTheme.warning.b, 0.14)
                    Layout.alignment: Qt.AlignHCenter

                    AppIcon {
                        anchors.centerIn: parent
                        icon: "\ue897" // lock
                        size: 36
                        color: AppTheme.warning
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    text: "Register Shift Closed"
                    font: AppTheme.mediumTitleFont
                    color: AppTheme.text
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                Label {
                    textFormat: Text.PlainText
                    text: "You must open a register shift drawer session before you can add items to cart or perform checkout actions."
                    font: AppTheme.bodyFont
                    color: AppTheme.mutedText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                AppButton {
                    objectName: "openShiftSettings"
                    text: "Go to Settings to Open Shift"
                    glyph: "\ue8b8" // settings
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: Router.navigate("/settings")
                }
            }
        }
    }

    // The register: main area, and the cart beside it or behind the floating bar, inside the
    // scanner listener, which hears codes typed anywhere in it. While the gate is shown nothing of
    // it exists (no cart, no grid; the scanner hears nothing).
    RegisterScanHandler {
        id: scanHandler

        objectName: "registerScanHandler"
    }

    BarcodeScannerListener {
        id: scanner

        objectName: "scannerListener"
        anchors.fill: parent
        // Hidden, it hears nothing.
        visible: !controller.gateShown
        focus: true
        onScanned: (code) => scanHandler.onScan(code)

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Loader {
                id: mainArea

                objectName: "mainArea"
                active: !controller.gateShown
                sourceComponent: controller.showsFloorMap ? floorMapType : gridType
                Layout.fillWidth: true
                Layout.fillHeight: true
                // Room for the floating bar, so it never hides the last row.
                Layout.bottomMargin: screen.barShown ? 72 : 0
            }
            Rectangle {
                visible: screen.wide
                color: AppTheme.outline
                Layout.preferredWidth: 1
                Layout.fillHeight: true
            }
            Loader {
                id: sideCart

                objectName: "sideCart"
                active: screen.wide && !controller.gateShown
                visible: active
                sourceComponent: cartType
                onLoaded: screen.connectCart(item)
                Layout.preferredWidth: controller.cartWidth
                Layout.fillHeight: true
            }
        }

        // Narrow windows: the cart behind a bar over the bottom edge.
        AbstractButton {
            id: cartBar

            objectName: "floatingCartBar"
            visible: screen.barShown
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            height: 56
            text: controller.itemsAddedText
            onClicked: cartSheet.open()

            background: Rectangle {
                radius: 14
                color: cartBar.pressed ? Qt.darker(AppTheme.primary, 1.15) : AppTheme.primary

                FocusRing {
                    radius: 16
                    visible: cartBar.visualFocus
                }
            }
            contentItem: RowLayout {
                spacing: 10

                AppIcon {
                    icon: "\ue8cc" // shopping_bag
                    color: AppTheme.onPrimary
                    Layout.leftMargin: 16
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "floatingCartItems"
                    text: controller.itemsAddedText
                    font: AppTheme.smallTitleFont
                    color: AppTheme.onPrimary
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "floatingCartTotal"
                    text: controller.viewCartText
                    font: AppTheme.smallTitleFont
                    color: AppTheme.onPrimary
                }
                AppIcon {
                    icon: "\ue5d8" // arrow_upward
                    color: AppTheme.onPrimary
                    Layout.rightMargin: 16
                }
            }
        }
    }

    // The pieces are made from types alone, so a component refers to nothing around it.
    Component {
        id: floorMapType

        RestaurantFloorMap {}
    }

    Component {
        id: gridType

        ProductGrid {}
    }

    Component {
        id: cartType

        CartPanel {}
    }

    // The grid's SKU field leaves a scanner's Enter to the scanner. The loader's item is the
    // floor map for a moment after the grid is asked for: only the grid is a target.
    Binding {
        target: mainArea.item && mainArea.item.objectName === "productGrid" ? mainArea.item : null
        property: "scanner"
        value: scanner
        when: mainArea.item !== null && mainArea.item.objectName === "productGrid"
    }

    CustomerSelectionDialog {
        id: customerPicker
    }

    // The cart of narrow windows: a sheet that slides up, starts at 85 % of the height and can be
    // dragged between 50 % and 95 %.
    Popup {
        id: cartSheet

        property real fraction: controller.sheetInitial
        // How far it has slid in (0 to 1). The transitions animate this, not `y`: animating `y`
        // replaced its binding, and the next opening slid from below the window to below the
        // window (the sheet never showed again, and a drag no longer moved its top).
        property real slide: 0

        objectName: "cartSheet"
        // Takes the keyboard while open, so Escape closes it.
        focus: true
        parent: T.Overlay.overlay
        modal: true
        x: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height * fraction : 0
        y: parent ? parent.height - height * slide : 0
        padding: 0
        onAboutToShow: fraction = controller.sheetInitial

        enter: Transition {
            NumberAnimation {
                property: "slide"
                from: 0
                to: 1
                duration: 200
                easing.type: Easing.OutCubic
            }
        }
        exit: Transition {
            NumberAnimation {
                property: "slide"
                to: 0
                duration: 160
                easing.type: Easing.InCubic
            }
        }

        background: Rectangle {
            color: AppTheme.surface
            radius: 20

            // Square lower corners: only the top is rounded.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }
        }

        contentItem: ColumnLayout {
            spacing: 0

            Item {
                objectName: "cartSheetHandle"
                Layout.fillWidth: true
                Layout.preferredHeight: 24

                Rectangle {
                    anchors.centerIn: parent
                    width: 40
                    height: 4
                    radius: 2
                    color: AppTheme.outline
                }
                DragHandler {
                    target: null
                    yAxis.enabled: true
                    xAxis.enabled: false
                    property real startFraction: controller.sheetInitial
                    onActiveChanged: if (active) startFraction = cartSheet.fraction
                    onTranslationChanged: {
                        cartSheet.fraction = controller.sheetFraction(
                                    startFraction, translation.y,
                                    cartSheet.parent ? cartSheet.parent.height : 0)
                    }
                }
            }
            Loader {
                active: cartSheet.visible
                sourceComponent: cartType
                onLoaded: screen.connectCart(item)
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }

    // Payment for the active order; once the sale is booked, its receipt summary.
    CheckoutDialog {
        id: checkout

        onSaleCompleted: (order, cashTendered) => receiptSummary.openFor(order, cashTendered)
    }

    ReceiptSummaryDialog {
        id: receiptSummary
    }
}
