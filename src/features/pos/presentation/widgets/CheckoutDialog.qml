pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// The payment dialog. Surface for the register screen:
//   CheckoutDialog { id: checkout; onSaleCompleted: (order, cashTendered) => ... }
//   checkout.openForActiveOrder()   // the cart's Charge: a snapshot of the active order
// `saleCompleted(order, cashTendered)` comes once the sale is accepted and booked (stock lowered,
// history updated, the sold tab closed), right after the dialog closed itself: `order` is the
// sold Order, `cashTendered` the cash received of a cash sale, undefined for card and QR.
// There is no cancel button and a click outside does not close it; Escape closes it while no
// confirmation runs.
Popup {
    id: dialog

    readonly property CheckoutController controller: checkout
    readonly property bool stacked: checkout.stacksColumns(dialog.parent ? dialog.parent.width : 0)

    signal saleCompleted(var order, var cashTendered)

    function openForActiveOrder() {
        checkout.begin()
    }

    objectName: "checkoutDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(680, dialog.parent ? dialog.parent.width - 32 : 680)
    height: Math.min(dialog.stacked ? body.implicitHeight + dialog.topPadding
                                      + dialog.bottomPadding : 520,
                     dialog.parent ? dialog.parent.height - 32 : 520)
    modal: true
    focus: true
    padding: 24
    closePolicy: checkout.processing ? Popup.NoAutoClose : Popup.CloseOnEscape
    font: AppTheme.bodyFont

    CheckoutController {
        id: checkout

        objectName: "checkoutController"
        onOpenRequested: dialog.open()
        onCloseRequested: dialog.close()
        onSaleCompleted: (order, cashTendered) => dialog.saleCompleted(order, cashTendered)
    }

    onClosed: checkout.dismiss()

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    background: Rectangle {
        color: AppTheme.surface
        radius: AppTheme.cardRadius
        border.width: AppTheme.outlineWidth
        border.color: AppTheme.outline
    }

    component MethodTile: AbstractButton {
        id: tile

        required property string method
        required property string title
        required property string subtitle
        required property string glyph
        readonly property bool selected: checkout.method === tile.method

        objectName: "checkoutMethod_" + tile.method
        implicitHeight: 64
        Layout.fillWidth: true
        onClicked: checkout.selectMethod(tile.method)

        background: Rectangle {
            radius: 12
            color: tile.selected ? AppTheme.primaryTint12
                                 : tile.down ? AppTheme.pressOverlay
                                             : tile.hovered ? AppTheme.hoverOverlay : "transparent"
            border.width: tile.selected ? 2 : AppTheme.outlineWidth
            border.color: tile.selected ? AppTheme.primary : AppTheme.outline

            FocusRing {
                radius: 14
                visible: tile.visualFocus
            }
        }
        contentItem: RowLayout {
            spacing: 12

            AppIcon {
                icon: tile.glyph
                size: 26
                color: tile.selected ? AppTheme.primary : AppTheme.mutedText
                Layout.leftMargin: 12
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                Label {
                    text: tile.title // fixed text: the dialog's own method names
                    textFormat: Text.PlainText
                    font: AppTheme.smallTitleFont
                    color: tile.selected ? AppTheme.primary : AppTheme.text
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    text: tile.subtitle // fixed text: the dialog's own method names
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
        }
    }

    component QuickCashButton: AbstractButton {
        id: quick

        required property int index
        required property string name
        required property string label

        objectName: "quickCash_" + quick.name
        implicitHeight: 44
        leftPadding: 4
        rightPadding: 4
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        onClicked: checkout.pressQuickCash(quick.index)

        background: Rectangle {
            radius: 8
            color: quick.down ? AppTheme.primaryTint24
                              : quick.hovered ? AppTheme.primaryTint8 : "transparent"
            border.width: AppTheme.outlineWidth
            border.color: AppTheme.outline

            FocusRing {
                radius: 10
                visible: quick.visualFocus
            }
        }
        contentItem: Label {
            text: quick.label // fixed text: amounts the controller formats
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: AppTheme.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // "Exact Amount" takes two lines where the buttons are narrow.
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            lineHeight: 0.9
            elide: Text.ElideRight
        }
    }

    component PanelNote: Rectangle {
        id: note

        required property string glyph
        required property int glyphSize
        required property string heading
        required property string detail

        radius: 12
        color: AppTheme.primaryTint8
        border.width: AppTheme.outlineWidth
        border.color: AppTheme.outline
        implicitHeight: noteColumn.implicitHeight + 40

        ColumnLayout {
            id: noteColumn

            anchors.fill: parent
            anchors.margins: 20
            spacing: 8

            AppIcon {
                icon: note.glyph
                size: note.glyphSize
                color: AppTheme.primary
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: note.heading // fixed text: the dialog's own notes
                textFormat: Text.PlainText
                font: AppTheme.smallTitleFont
                color: AppTheme.text
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: note.detail // fixed text: the dialog's own notes or an amount we format
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.mutedText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    // While a confirmation runs, this replaces everything: nothing can be pressed twice.
    ColumnLayout {
        objectName: "checkoutProcessing"
        visible: checkout.processing
        anchors.centerIn: parent
        width: parent.width
        spacing: 12

        BusyIndicator {
            running: checkout.processing
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: "Processing Transaction..."
            textFormat: Text.PlainText
            font: AppTheme.mediumTitleFont
            color: AppTheme.text
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            text: "Connecting to terminal & printing bill..."
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    Flickable {
        id: scroller

        objectName: "checkoutContent"
        visible: !checkout.processing
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        GridLayout {
            id: body

            width: scroller.width
            height: Math.max(implicitHeight, scroller.height)
            columns: dialog.stacked ? 1 : 2
            columnSpacing: 24
            rowSpacing: 20

            // Left: the method tiles and the total.
            ColumnLayout {
                spacing: 10
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1

                Label {
                    text: "Payment Method"
                    textFormat: Text.PlainText
                    font: AppTheme.mediumTitleFont
                    color: AppTheme.text
                }
                MethodTile {
                    method: "cash"
                    title: "Cash Payment"
                    subtitle: "Receive bill cash directly"
                    glyph: "\uef63"
                }
                MethodTile {
                    method: "card"
                    title: "Card Payment"
                    subtitle: "Visa, MasterCard, Amex"
                    glyph: "\ue870"
                }
                MethodTile {
                    method: "qr"
                    title: "Scan QR Code"
                    subtitle: "Dynamic POS QR Code"
                    glyph: "\uef6b"
                }
                Item {
                    visible: !dialog.stacked
                    Layout.fillHeight: true
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8

                    Label {
                        text: "Grand Total:"
                        textFormat: Text.PlainText
                        font: AppTheme.smallTitleFont
                        color: AppTheme.mutedText
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "checkoutGrandTotal"
                        text: checkout.grandTotalText
                        textFormat: Text.PlainText
                        font: AppTheme.largeTitleFont
                        color: AppTheme.primary
                    }
                }
            }

            // Right: what the chosen method needs, and the confirmation.
            ColumnLayout {
                spacing: 12
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1

                Label {
                    objectName: "checkoutMethodTitle"
                    text: checkout.methodPanelTitle
                    textFormat: Text.PlainText
                    font: AppTheme.mediumTitleFont
                    color: AppTheme.text
                }

                // Cash: the field, the quick buttons and the change box.
                ColumnLayout {
                    visible: checkout.method === "cash"
                    spacing: 12
                    Layout.fillWidth: true

                    TextField {
                        id: cashField

                        objectName: "checkoutCashInput"
                        text: checkout.cashText
                        leftPadding: cashPrefix.implicitWidth + 16
                        horizontalAlignment: TextInput.AlignHCenter
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 28
                        font.weight: Font.DemiBold
                        color: AppTheme.text
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        selectByMouse: true
                        Accessible.name: "Cash Received"
                        Layout.fillWidth: true
                        onTextEdited: checkout.typeCash(cashField.text)

                        Label {
                            id: cashPrefix

                            text: "$ "
                            textFormat: Text.PlainText
                            font: cashField.font
                            color: AppTheme.mutedText
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    GridLayout {
                        columns: 4
                        columnSpacing: 8
                        rowSpacing: 8
                        Layout.fillWidth: true

                        Repeater {
                            model: checkout.quickCash
                            delegate: QuickCashButton {}
                        }
                    }
                    Rectangle {
                        objectName: "checkoutChangeBox"
                        radius: 10
                        color: checkout.changeOutstanding ? Qt.rgba(AppTheme.error.r, AppTheme.error.g, AppTheme.error.b, 0.08)
                                                          : AppTheme.primaryTint8
                        border.width: AppTheme.outlineWidth
                        border.color: checkout.changeOutstanding ? AppTheme.error : AppTheme.primary
                        implicitHeight: changeRow.implicitHeight + 24
                        Layout.fillWidth: true

                        RowLayout {
                            id: changeRow

                            anchors.fill: parent
                            anchors.margins: 12

                            Label {
                                objectName: "checkoutChangeLabel"
                                text: checkout.changeLabel
                                textFormat: Text.PlainText
                                font: AppTheme.smallTitleFont
                                color: checkout.changeOutstanding ? AppTheme.error : AppTheme.text
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "checkoutChangeAmount"
                                text: checkout.changeAmountText
                                textFormat: Text.PlainText
                                font: AppTheme.mediumTitleFont
                                color: checkout.changeOutstanding ? AppTheme.error
                                                                  : AppTheme.primary
                            }
                        }
                    }
                }

                // Card: the terminal's prompt (no terminal is contacted).
                PanelNote {
                    objectName: "checkoutCardPanel"
                    visible: checkout.method === "card"
                    glyph: "\uea71"
                    glyphSize: 56
                    heading: "Swipe or Tap Customer Card"
                    detail: "Waiting for connection with credit card terminal..."
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                }

                // QR: a fixed picture, not a generated code.
                PanelNote {
                    objectName: "checkoutQrPanel"
                    visible: checkout.method === "qr"
                    glyph: "\uef6b"
                    glyphSize: 120
                    heading: "Scan code with mobile app"
                    detail: checkout.qrAmountText
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                }

                Item {
                    visible: !dialog.stacked
                    Layout.fillHeight: true
                }
                AppButton {
                    objectName: "checkoutConfirm"
                    text: "Confirm Transaction"
                    filled: true
                    Layout.fillWidth: true
                    onClicked: checkout.confirm()
                }
            }
        }
    }
}
