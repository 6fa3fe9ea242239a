pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// The partial return of a past sale: how many units of each product come back, the credit, and
// "Process Return". Open it with `openFor(order)`; `succeeded()` follows a recorded return.
Popup {
    id: dialog

    readonly property PartialRefundController controller: refund
    signal succeeded()

    function openFor(order: var) {
        refund.begin(order)
        dialog.open()
    }

    objectName: "partialRefundDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(500, dialog.parent ? dialog.parent.width - 32 : 500)
    height: Math.min(implicitHeight, dialog.parent ? dialog.parent.height - 32 : implicitHeight)
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape
    font: AppTheme.bodyFont
    onClosed: refund.dismiss()

    PartialRefundController {
        id: refund

        objectName: "partialRefundController"
        onSucceeded: {
            dialog.close()
            dialog.succeeded()
        }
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

    // The only child: the popup takes its implicit size.
    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            spacing: 10
            Layout.fillWidth: true

            AppIcon {
                icon: "\ue166" // assignment_return
                size: 26
                color: AppTheme.primary
            }
            Label {
                text: "Partial Return Wizard"
                textFormat: Text.PlainText
                font: AppTheme.mediumTitleFont
                color: AppTheme.text
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "refundClose"
                implicitWidth: 40
                implicitHeight: 40
                onClicked: dialog.close()

                contentItem: AppIcon {
                    icon: "\ue5cd" // close
                    size: 22
                }
            }
        }
        Label {
            text: "Select the items and quantities the customer wants to return. Proportional discounts and taxes will be computed automatically."
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        ListView {
            objectName: "refundRows"
            clip: true
            interactive: contentHeight > height
            implicitHeight: contentHeight
            model: refund.rows
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Math.min(contentHeight, 64)
            ScrollBar.vertical: ScrollBar {}

            delegate: Item {
                id: row

                required property int index
                required property string name
                required property string purchasedText
                required property string counterText
                required property bool canIncrease
                required property bool canDecrease

                width: ListView.view.width
                implicitHeight: rowLayout.implicitHeight + 16

                AppDivider {
                    anchors.top: parent.top
                    width: parent.width
                }
                RowLayout {
                    id: rowLayout

                    anchors.fill: parent
                    anchors.topMargin: 8
                    anchors.bottomMargin: 8
                    spacing: 8

                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true

                        Label {
                            objectName: "refundName_" + row.index
                            text: row.name
                            textFormat: Text.PlainText
                            font.family: AppTheme.fontFamily
                            font.pixelSize: AppTheme.bodyFont.pixelSize
                            font.weight: Font.Bold
                            color: AppTheme.text
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "refundPurchased_" + row.index
                            text: row.purchasedText
                            textFormat: Text.PlainText
                            font: AppTheme.secondaryFont
                            color: AppTheme.mutedText
                        }
                    }
                    ToolButton {
                        objectName: "refundMinus_" + row.index
                        enabled: row.canDecrease
                        opacity: enabled ? 1 : 0.4
                        implicitWidth: 40
                        implicitHeight: 40
                        onClicked: refund.decrease(row.index)

                        contentItem: AppIcon {
                            icon: "\ue15d" // remove_circle_outline
                            size: 24
                            color: AppTheme.primary
                        }
                    }
                    Label {
                        objectName: "refundCounter_" + row.index
                        text: row.counterText
                        textFormat: Text.PlainText
                        font: AppTheme.smallTitleFont
                        color: AppTheme.text
                        horizontalAlignment: Text.AlignHCenter
                        Layout.minimumWidth: 28
                    }
                    ToolButton {
                        objectName: "refundPlus_" + row.index
                        enabled: row.canIncrease
                        opacity: enabled ? 1 : 0.4
                        implicitWidth: 40
                        implicitHeight: 40
                        onClicked: refund.increase(row.index)

                        contentItem: AppIcon {
                            icon: "\ue148" // add_circle_outline
                            size: 24
                            color: AppTheme.primary
                        }
                    }
                }
            }
        }

        AppDivider {
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            Label {
                text: "Total Return Credit:"
                textFormat: Text.PlainText
                font: AppTheme.smallTitleFont
                color: AppTheme.text
                Layout.fillWidth: true
            }
            Label {
                objectName: "refundCredit"
                text: refund.creditText
                textFormat: Text.PlainText
                font: AppTheme.mediumTitleFont
                color: AppTheme.primary
            }
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }
            AppButton {
                objectName: "refundCancel"
                text: "Cancel"
                outlined: false
                onClicked: dialog.close()
            }
            AppButton {
                objectName: "refundSubmit"
                text: "Process Return"
                filled: true
                enabled: !refund.refunding.working
                onClicked: refund.submit()
            }
        }
    }
}
