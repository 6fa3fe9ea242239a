pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// The receipt summary after a sale: what was sold and paid, and Print / Share / Close. A click
// outside does not close it; it stays open for as many copies as wanted.
// Open it with `openFor(order, cashTendered)` (cashTendered: a number for cash, else null).
Popup {
    id: dialog

    readonly property ReceiptSummaryController controller: summary

    function openFor(order: var, cashTendered: var) {
        summary.setSale(order, cashTendered)
        dialog.open()
    }

    objectName: "receiptSummaryDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(380, dialog.parent ? dialog.parent.width - 32 : 380)
    height: Math.min(implicitHeight, dialog.parent ? dialog.parent.height - 32 : implicitHeight)
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape
    font: AppTheme.bodyFont

    ReceiptSummaryController {
        id: summary

        objectName: "receiptSummaryController"
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    background: Rectangle {
        color: AppTheme.surface
        radius: AppTheme.cardRadius
        border.width: AppTheme.outlineWidth
        border.color: AppTheme.outline
    }

    // Scrolls only when the window is too low for the whole summary.
    Flickable {
        width: parent.width
        height: parent.height
        clip: true
        contentHeight: body.implicitHeight
        implicitWidth: body.implicitWidth
        implicitHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: body

            width: parent.width
            spacing: 8

            Rectangle {
                objectName: "receiptSummaryCheck"
                implicitWidth: 64
                implicitHeight: 64
                radius: 32
                color: AppTheme.success
                Layout.alignment: Qt.AlignHCenter

                AppIcon {
                    anchors.centerIn: parent
                    icon: "\ue876"
                    size: 40
                    color: "white"
                }
            }
            Label {
                objectName: "receiptSummaryHeading"
                text: "Checkout Complete"
                textFormat: Text.PlainText
                font: AppTheme.mediumTitleFont
                color: AppTheme.text
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
            }
            Label {
                objectName: "receiptSummaryTitle"
                text: summary.title
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.mutedText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            AppDivider {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 4
            }
            Repeater {
                model: summary.rows

                delegate: RowLayout {
                    id: row

                    required property int index
                    required property string label
                    required property string value
                    required property bool emphasised

                    objectName: "receiptSummaryRow_" + row.index
                    spacing: 12
                    Layout.fillWidth: true
                    Layout.topMargin: row.emphasised ? 6 : 0

                    Label {
                        objectName: "receiptSummaryLabel_" + row.index
                        text: row.label
                        textFormat: Text.PlainText
                        font: row.emphasised ? AppTheme.smallTitleFont : AppTheme.bodyFont
                        color: row.emphasised ? AppTheme.text : AppTheme.mutedText
                        Layout.alignment: Qt.AlignVCenter
                    }
                    Label {
                        objectName: "receiptSummaryValue_" + row.index
                        text: row.value
                        textFormat: Text.PlainText
                        font.family: AppTheme.fontFamily
                        font.pixelSize: row.emphasised ? 22 : AppTheme.bodyFont.pixelSize
                        font.weight: Font.Bold
                        color: row.emphasised ? AppTheme.primary : AppTheme.text
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                    }
                }
            }
            AppDivider {
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 8
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                AppButton {
                    objectName: "receiptSummaryPrint"
                    text: summary.printing.working ? "Printing..." : "Print"
                    glyph: "\ue8ad"
                    filled: true
                    enabled: !summary.printing.working
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: summary.printReceipt()
                }
                AppButton {
                    objectName: "receiptSummaryShare"
                    text: "Share"
                    glyph: "\ue80d"
                    enabled: !summary.sharing.working
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: summary.shareReceipt()
                }
            }
            BusyIndicator {
                objectName: "receiptSummaryProgress"
                visible: summary.printing.working || summary.sharing.working
                running: visible
                implicitWidth: 28
                implicitHeight: 28
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                objectName: "receiptSummaryError"
                visible: text.length > 0
                text: summary.printing.status === Operation.Failed ? summary.printing.message
                      : summary.sharing.status === Operation.Failed ? summary.sharing.message : ""
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.error
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            AppButton {
                objectName: "receiptSummaryClose"
                text: "Close"
                outlined: false
                Layout.alignment: Qt.AlignRight
                onClicked: dialog.close()
            }
        }
    }
}
