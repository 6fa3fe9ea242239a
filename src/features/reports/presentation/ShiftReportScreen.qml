pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The end-of-shift report of one shift, full page: summary, payment breakdown, cash drawer
// reconciliation and refunds. The back arrow emits closed(); the host pops the page.
Item {
    id: screen

    required property string shiftId

    signal closed()

    // Colours of the payment methods (cash, card, QR, other).
    function methodColor(method: string): color {
        switch (method) {
        case "cash": return "#22C55E"
        case "card": return "#3B82F6"
        case "qr": return "#8B5CF6"
        default: return "#64748B"
        }
    }

    objectName: "shiftReportScreen"

    ShiftReportController {
        id: report

        objectName: "shiftReportController"
        shiftId: screen.shiftId
    }

    component SectionLabel: Label {
        textFormat: Text.PlainText
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.letterSpacing: 1
        color: AppTheme.mutedText
        Layout.topMargin: 8
        Layout.leftMargin: 4
    }

    component Figure: ColumnLayout {
        id: figure

        property string caption
        property string value
        property color valueColor: AppTheme.text
        property string valueName

        spacing: 2
        Layout.fillWidth: true

        Label {
            objectName: figure.valueName
            text: figure.value
            textFormat: Text.PlainText
            font: AppTheme.largeTitleFont
            color: figure.valueColor
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: figure.caption
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
            Layout.alignment: Qt.AlignHCenter
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    // Title bar: back, title, refresh.
    RowLayout {
        id: titleBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        height: 48
        spacing: 4

        ToolButton {
            objectName: "shiftReportBack"
            Accessible.name: "Back"
            contentItem: AppIcon {
                icon: "\ue5c4"
                size: 24
                color: AppTheme.text
            }
            onClicked: screen.closed()
        }
        Label {
            text: "Shift Report"
            textFormat: Text.PlainText
            font: AppTheme.mediumTitleFont
            color: AppTheme.text
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        ToolButton {
            id: refreshButton

            objectName: "shiftReportRefresh"
            visible: report.status === ShiftReportController.Shown
            Accessible.name: "Refresh Report"
            ToolTip.visible: refreshButton.hovered
            ToolTip.text: "Refresh Report"
            contentItem: AppIcon {
                icon: "\ue5d5"
                size: 24
                color: AppTheme.text
            }
            onClicked: report.refresh()
        }
    }

    Item {
        id: body

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "shiftReportLoading"
            anchors.centerIn: parent
            visible: report.status === ShiftReportController.Loading
            running: visible
        }

        ColumnLayout {
            objectName: "shiftReportMissing"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            visible: report.status === ShiftReportController.Missing
            spacing: 8

            AppIcon {
                icon: "\ue873"
                size: 56
                color: AppTheme.mutedText
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: "No report available"
                textFormat: Text.PlainText
                font: AppTheme.mediumTitleFont
                color: AppTheme.text
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: "No report data was found for this shift."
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

            objectName: "shiftReportBody"
            anchors.fill: parent
            visible: report.status === ShiftReportController.Shown
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column

                x: (scroller.width - width) / 2
                y: 16
                width: Math.min(scroller.width - 32, 760)
                spacing: 12

                // 1. Summary.
                AppCard {
                    implicitHeight: summary.implicitHeight + 40
                    Layout.fillWidth: true

                    ColumnLayout {
                        id: summary

                        anchors.fill: parent
                        anchors.margins: 20
                        spacing: 12

                        RowLayout {
                            spacing: 16
                            Layout.fillWidth: true

                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true

                                Label {
                                    text: "End of Shift Summary"
                                    textFormat: Text.PlainText
                                    font: AppTheme.mediumTitleFont
                                    color: AppTheme.text
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                                Label {
                                    objectName: "shiftReportIdLine"
                                    text: report.shiftIdLine
                                    textFormat: Text.PlainText
                                    font: AppTheme.secondaryFont
                                    color: AppTheme.mutedText
                                    Layout.fillWidth: true
                                }
                            }
                            ColumnLayout {
                                spacing: 2
                                Layout.alignment: Qt.AlignTop

                                Label {
                                    text: "Generated"
                                    textFormat: Text.PlainText
                                    font: AppTheme.secondaryFont
                                    color: AppTheme.mutedText
                                    Layout.alignment: Qt.AlignRight
                                }
                                Label {
                                    objectName: "shiftReportGenerated"
                                    text: report.generatedText
                                    textFormat: Text.PlainText
                                    font: AppTheme.bodyFont
                                    color: AppTheme.text
                                    Layout.alignment: Qt.AlignRight
                                }
                            }
                        }
                        Label {
                            objectName: "shiftReportRevenue"
                            text: report.revenueText
                            textFormat: Text.PlainText
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 36
                            font.weight: Font.Bold
                            color: AppTheme.primary
                        }
                        Label {
                            text: "Total Revenue"
                            textFormat: Text.PlainText
                            font: AppTheme.secondaryFont
                            color: AppTheme.mutedText
                        }
                        AppDivider {
                            Layout.fillWidth: true
                        }
                        RowLayout {
                            spacing: 16
                            Layout.fillWidth: true

                            Figure {
                                caption: "Orders"
                                value: report.ordersText
                                valueName: "shiftReportOrders"
                            }
                            Figure {
                                caption: "Refunds"
                                value: report.refundsText
                                valueName: "shiftReportRefunds"
                                valueColor: report.hasRefunds ? "#F87171" : AppTheme.mutedText
                            }
                        }
                    }
                }

                // 2. Payment breakdown.
                SectionLabel {
                    text: "PAYMENT BREAKDOWN"
                }
                AppCard {
                    implicitHeight: payments.implicitHeight + 32
                    Layout.fillWidth: true

                    ColumnLayout {
                        id: payments

                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 14

                        Repeater {
                            model: report.payments

                            delegate: ColumnLayout {
                                id: payment

                                required property int index
                                required property string method
                                required property string label
                                required property string glyph
                                required property string amountText
                                required property string shareText
                                required property real share
                                required property bool active

                                objectName: "paymentRow_" + payment.method
                                spacing: 6
                                Layout.fillWidth: true

                                RowLayout {
                                    spacing: 12
                                    Layout.fillWidth: true

                                    AppIcon {
                                        icon: payment.glyph
                                        size: 20
                                        color: screen.methodColor(payment.method)
                                    }
                                    Label {
                                        text: payment.label
                                        textFormat: Text.PlainText
                                        font: AppTheme.bodyFont
                                        color: AppTheme.text
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                    Label {
                                        objectName: "paymentAmount_" + payment.method
                                        text: payment.amountText
                                        textFormat: Text.PlainText
                                        font: AppTheme.smallTitleFont
                                        color: payment.active ? screen.methodColor(payment.method)
                                                              : AppTheme.mutedText
                                        opacity: payment.active ? 1 : 0.6
                                    }
                                    Label {
                                        objectName: "paymentShare_" + payment.method
                                        text: payment.shareText
                                        textFormat: Text.PlainText
                                        font: AppTheme.secondaryFont
                                        color: AppTheme.mutedText
                                        horizontalAlignment: Text.AlignRight
                                        Layout.preferredWidth: 44
                                    }
                                }
                                ProgressBar {
                                    objectName: "paymentBar_" + payment.method
                                    value: payment.share
                                    Material.accent: screen.methodColor(payment.method)
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }

                // 3. Cash drawer reconciliation.
                SectionLabel {
                    text: "CASH DRAWER RECONCILIATION"
                }
                AppCard {
                    objectName: "reconciliationCard"
                    implicitHeight: reconciliation.implicitHeight + 32
                    border.color: report.footer === ShiftReportController.Discrepant
                                  ? AppTheme.destructive : AppTheme.outline
                    Layout.fillWidth: true

                    ColumnLayout {
                        id: reconciliation

                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 10

                        Repeater {
                            model: report.reconciliation

                            delegate: RowLayout {
                                id: reconRow

                                required property int index
                                required property string label
                                required property string value
                                required property bool discrepancyRow
                                required property bool discrepant

                                spacing: 12
                                Layout.fillWidth: true

                                Label {
                                    objectName: "reconciliationLabel_" + reconRow.index
                                    text: reconRow.label
                                    textFormat: Text.PlainText
                                    font: AppTheme.bodyFont
                                    color: AppTheme.mutedText
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                                Label {
                                    objectName: "reconciliationValue_" + reconRow.index
                                    text: reconRow.value
                                    textFormat: Text.PlainText
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 14
                                    font.weight: reconRow.discrepancyRow ? Font.Bold : Font.Medium
                                    color: !reconRow.discrepancyRow ? AppTheme.text
                                           : reconRow.discrepant ? AppTheme.destructive
                                                                 : AppTheme.success
                                }
                            }
                        }
                        RowLayout {
                            visible: report.footer !== ShiftReportController.None
                            spacing: 8
                            Layout.topMargin: 4
                            Layout.fillWidth: true

                            AppIcon {
                                icon: report.footer === ShiftReportController.Discrepant
                                      ? "\ue002" : "\ue86c"
                                size: 18
                                color: footerText.color
                            }
                            Label {
                                id: footerText

                                objectName: "reconciliationFooter"
                                text: report.footerText
                                textFormat: Text.PlainText
                                font: AppTheme.secondaryFont
                                color: report.footer === ShiftReportController.Discrepant
                                       ? AppTheme.warning : AppTheme.success
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                // 4. Refunds.
                SectionLabel {
                    visible: report.hasRefunds
                    text: "REFUNDS"
                }
                AppCard {
                    objectName: "refundsCard"
                    visible: report.hasRefunds
                    implicitHeight: refunds.implicitHeight + 32
                    Layout.fillWidth: true

                    ColumnLayout {
                        id: refunds

                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 10

                        RowLayout {
                            Layout.fillWidth: true

                            Label {
                                text: "Total Refund Orders"
                                textFormat: Text.PlainText
                                font: AppTheme.bodyFont
                                color: AppTheme.mutedText
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "refundOrders"
                                text: report.refundOrdersText
                                textFormat: Text.PlainText
                                font: AppTheme.smallTitleFont
                                color: AppTheme.warning
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true

                            Label {
                                text: "Total Refund Amount"
                                textFormat: Text.PlainText
                                font: AppTheme.bodyFont
                                color: AppTheme.mutedText
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "refundAmount"
                                text: report.refundAmountText
                                textFormat: Text.PlainText
                                font: AppTheme.smallTitleFont
                                color: AppTheme.destructive
                            }
                        }
                    }
                }
            }
        }
    }
}
