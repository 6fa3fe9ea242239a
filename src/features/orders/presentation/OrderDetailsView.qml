pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The details of one sale: conflict card (sales waiting for review), receipt rows, lines,
// totals, and "Process Return" / "Reprint Receipt".
Item {
    id: view

    // The sale shown (an Order value).
    property var order
    // A return of this sale was recorded.
    signal returnCompleted()

    component RowLabel: Label {
        textFormat: Text.PlainText
        font: AppTheme.secondaryFont
        color: AppTheme.mutedText
    }
    component RowValue: Label {
        textFormat: Text.PlainText
        font: AppTheme.bodyFont
        color: AppTheme.text
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        Layout.fillWidth: true
    }

    OrderDetailsController {
        id: details

        order: view.order
    }

    PartialRefundDialog {
        id: refundDialog

        onSucceeded: view.returnCompleted()
    }

    Flickable {
        anchors.fill: parent
        clip: true
        contentHeight: content.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10

            ProgressBar {
                objectName: "conflictProgress"
                visible: details.conflictLoading
                indeterminate: true
                Layout.fillWidth: true
            }
            ConflictCard {
                visible: details.conflictShown
                text: details.conflictText
                busy: details.resolving.working
                Layout.fillWidth: true
                onAcknowledged: details.acknowledgeConflict()
            }

            RowLayout {
                spacing: 12
                Layout.fillWidth: true

                AppIcon {
                    icon: "\ue8b0" // receipt
                    size: 32
                    color: AppTheme.success
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true

                    Label {
                        text: "Receipt Details"
                        textFormat: Text.PlainText
                        font: AppTheme.smallTitleFont
                        color: AppTheme.text
                    }
                    Label {
                        objectName: "detailsId"
                        text: details.idText
                        textFormat: Text.PlainText
                        font: AppTheme.secondaryFont
                        color: AppTheme.mutedText
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
            }

            AppDivider {
                Layout.fillWidth: true
            }

            GridLayout {
                columns: 2
                columnSpacing: 12
                rowSpacing: 6
                Layout.fillWidth: true

                RowLabel {
                    text: "Date/Time:"
                }
                RowValue {
                    objectName: "detailsDateTime"
                    text: details.dateTimeText
                }
                RowLabel {
                    text: "Order Type:"
                }
                RowValue {
                    objectName: "detailsOrderType"
                    text: details.orderTypeText
                }
                RowLabel {
                    text: "Customer:"
                }
                RowValue {
                    objectName: "detailsCustomer"
                    text: details.customerText
                }
                RowLabel {
                    text: "Payment Method:"
                }
                RowValue {
                    objectName: "detailsPayment"
                    text: details.paymentText
                }
            }

            AppDivider {
                Layout.fillWidth: true
            }
            Label {
                text: "ITEMS ORDERED"
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.mutedText
            }
            Repeater {
                model: details.lines

                delegate: RowLayout {
                    id: line

                    required property int index
                    required property string name
                    required property string options
                    required property bool hasOptions
                    required property string quantityText
                    required property string amountText

                    spacing: 12
                    Layout.fillWidth: true

                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true

                        Label {
                            objectName: "detailsLineName_" + line.index
                            text: line.name
                            textFormat: Text.PlainText
                            font.family: AppTheme.fontFamily
                            font.pixelSize: AppTheme.bodyFont.pixelSize
                            font.weight: Font.Bold
                            color: AppTheme.text
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "detailsLineOptions_" + line.index
                            visible: line.hasOptions
                            text: line.options
                            textFormat: Text.PlainText
                            font: AppTheme.secondaryFont
                            color: AppTheme.mutedText
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    Label {
                        text: line.quantityText
                        textFormat: Text.PlainText
                        font: AppTheme.secondaryFont
                        color: AppTheme.mutedText
                    }
                    Label {
                        text: line.amountText
                        textFormat: Text.PlainText
                        font: AppTheme.bodyFont
                        color: AppTheme.text
                        horizontalAlignment: Text.AlignRight
                        Layout.minimumWidth: 72
                    }
                }
            }

            AppDivider {
                Layout.fillWidth: true
            }
            GridLayout {
                columns: 2
                columnSpacing: 12
                rowSpacing: 6
                Layout.fillWidth: true

                Label {
                    text: "Subtotal:"
                    textFormat: Text.PlainText
                    font: AppTheme.bodyFont
                    color: AppTheme.mutedText
                }
                Label {
                    objectName: "detailsSubtotal"
                    text: details.subtotalText
                    textFormat: Text.PlainText
                    font: AppTheme.bodyFont
                    color: AppTheme.text
                    horizontalAlignment: Text.AlignRight
                    Layout.fillWidth: true
                }
                Label {
                    visible: details.discountShown
                    text: "Discount:"
                    textFormat: Text.PlainText
                    font: AppTheme.bodyFont
                    color: AppTheme.mutedText
                }
                Label {
                    objectName: "detailsDiscount"
                    visible: details.discountShown
                    text: details.discountText
                    textFormat: Text.PlainText
                    font: AppTheme.bodyFont
                    color: AppTheme.error
                    horizontalAlignment: Text.AlignRight
                    Layout.fillWidth: true
                }
                Label {
                    text: "Sales Tax (10%):"
                    textFormat: Text.PlainText
                    font: AppTheme.bodyFont
                    color: AppTheme.mutedText
                }
                Label {
                    objectName: "detailsTax"
                    text: details.taxText
                    textFormat: Text.PlainText
                    font: AppTheme.bodyFont
                    color: AppTheme.text
                    horizontalAlignment: Text.AlignRight
                    Layout.fillWidth: true
                }
                Label {
                    text: "Total Charged:"
                    textFormat: Text.PlainText
                    font: AppTheme.smallTitleFont
                    color: AppTheme.text
                }
                Label {
                    objectName: "detailsTotal"
                    text: details.totalText
                    textFormat: Text.PlainText
                    font: AppTheme.smallTitleFont
                    color: AppTheme.primary
                    horizontalAlignment: Text.AlignRight
                    Layout.fillWidth: true
                }
            }

            Flow {
                spacing: 8
                Layout.fillWidth: true
                Layout.topMargin: 8

                AppButton {
                    objectName: "detailsProcessReturn"
                    text: "Process Return"
                    glyph: "\ue166" // assignment_return
                    onClicked: refundDialog.openFor(view.order)
                }
                AppButton {
                    objectName: "detailsReprint"
                    text: "Reprint Receipt"
                    glyph: "\ue8ad" // print
                    filled: true
                    enabled: !details.reprinting.working
                    onClicked: details.reprintReceipt()
                }
            }
        }
    }
}
