pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The active order's header: title with the table line, "Clear Cart", the customer card and the
// order-type selector (only with two or more order types offered).
ColumnLayout {
    id: header

    required property CartPanelController controller

    signal customerPickerRequested()

    spacing: 6

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 8
        Layout.topMargin: 4

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Label {
                text: "Order Details"
                textFormat: Text.PlainText
                font: AppTheme.smallTitleFont
                color: AppTheme.text
            }
            RowLayout {
                visible: header.controller.showsTableLine
                spacing: 8

                Label {
                    objectName: "cartTableLine"
                    text: header.controller.tableLine
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "cartAddItemsLink"
                    text: "Add Items"
                    textFormat: Text.PlainText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    font.underline: true
                    color: AppTheme.primary

                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -8
                        cursorShape: Qt.PointingHandCursor
                        onClicked: header.controller.openMenu()
                    }
                }
            }
        }

        ToolButton {
            id: clearButton

            objectName: "cartClear"
            enabled: !header.controller.cartEmpty
            implicitWidth: 40
            implicitHeight: 40
            opacity: enabled ? 1 : 0.4
            ToolTip.visible: hovered
            ToolTip.text: "Clear Cart"
            onClicked: header.controller.clearCart()

            contentItem: AppIcon {
                icon: "\ue872"
                size: 22
                color: AppTheme.destructive
            }
        }
    }

    // Customer card: attach button, or the attached customer.
    AppButton {
        objectName: "cartAttachCustomer"
        visible: header.controller.showsCustomerCard && !header.controller.hasCustomer
        text: "Attach Customer / Member"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        onClicked: header.customerPickerRequested()
    }
    Rectangle {
        objectName: "cartCustomerCard"
        visible: header.controller.showsCustomerCard && header.controller.hasCustomer
        radius: 8
        color: AppTheme.primaryTint8
        implicitHeight: 52
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16

        MouseArea {
            objectName: "cartCustomerCardArea"
            anchors.fill: parent
            onClicked: header.customerPickerRequested()
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 10

            AppIcon {
                icon: "\ue7fd"
                size: 22
                color: AppTheme.primary
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                Label {
                    objectName: "cartCustomerName"
                    text: header.controller.customerName
                    textFormat: Text.PlainText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                    color: AppTheme.text
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "cartCustomerGroup"
                    text: header.controller.customerGroupLine
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            ToolButton {
                objectName: "cartCustomerCardDetach"
                implicitWidth: 40
                implicitHeight: 40
                onClicked: header.controller.detachCustomer()

                contentItem: AppIcon {
                    icon: "\ue5c9"
                    size: 20
                    color: AppTheme.destructive
                }
            }
        }
    }

    // Order type: the offered types as one segmented choice.
    Rectangle {
        objectName: "cartOrderTypes"
        visible: header.controller.showsOrderTypeSelector
        radius: 8
        color: "transparent"
        border.width: AppTheme.outlineWidth
        border.color: AppTheme.outline
        implicitHeight: 40
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 4

        RowLayout {
            anchors.fill: parent
            anchors.margins: 2
            spacing: 2

            Repeater {
                model: header.controller.orderTypes

                delegate: AbstractButton {
                    id: segment

                    required property int index
                    required property string type
                    required property string label
                    readonly property bool chosen: segment.type === header.controller.selectedOrderType
                    readonly property string glyph: segment.type === "dineIn" ? "\ue56c"
                                                  : segment.type === "delivery" ? "\ue558" : "\uf1cc"

                    objectName: "cartOrderType_" + segment.type
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onClicked: header.controller.chooseOrderType(segment.type)

                    background: Rectangle {
                        radius: 6
                        color: segment.chosen ? AppTheme.primaryTint24 : "transparent"

                        FocusRing {
                            radius: 8
                            visible: segment.visualFocus
                        }
                    }
                    contentItem: RowLayout {
                        spacing: 6

                        Item {
                            Layout.fillWidth: true
                        }
                        AppIcon {
                            icon: segment.glyph
                            size: 16
                            color: segment.chosen ? AppTheme.primary : AppTheme.mutedText
                        }
                        Label {
                            text: segment.label
                            textFormat: Text.PlainText
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                            font.bold: segment.chosen
                            color: segment.chosen ? AppTheme.primary : AppTheme.text
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
