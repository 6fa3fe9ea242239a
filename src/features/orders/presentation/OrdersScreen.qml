pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The transactions history: offline banner, the sales as cards and the details of the selected
// one beside them (wide bodies) or on a page of their own (narrow ones).
Item {
    id: screen

    objectName: "ordersScreen"

    readonly property bool split: controller.isSplit(body.width)
    // Narrow layout: the details page is open over the list.
    property bool detailsOpen: false

    OrdersScreenController {
        id: controller
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Label {
            objectName: "ordersTitle"
            text: "Transactions History"
            textFormat: Text.PlainText
            font: AppTheme.mediumTitleFont
            color: AppTheme.text
            elide: Text.ElideRight
            Layout.fillWidth: true
            Layout.margins: 16
        }

        Rectangle {
            objectName: "ordersOfflineBanner"
            visible: controller.bannerShown
            color: Qt.rgba(AppTheme.warning.r, AppTheme.warning.g, AppTheme.warning.b, 0.16)
            border.width: AppTheme.outlineWidth
            border.color: AppTheme.warning
            radius: 8
            implicitHeight: bannerRow.implicitHeight + 16
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8

            RowLayout {
                id: bannerRow

                // Not filling the banner: its height follows the row's (no binding loop).
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 12
                anchors.rightMargin: 4
                spacing: 12

                AppIcon {
                    icon: "\ue629" // sync_problem
                    size: 22
                    color: AppTheme.warning
                }
                Label {
                    objectName: "ordersOfflineBannerText"
                    text: controller.bannerText
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.text
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ToolButton {
                    objectName: "ordersSyncNow"
                    implicitWidth: 40
                    implicitHeight: 40
                    ToolTip.visible: hovered
                    ToolTip.text: "Sync now"
                    onClicked: controller.syncNow()

                    contentItem: AppIcon {
                        icon: "\ue627" // sync
                        size: 22
                        color: AppTheme.warning
                    }
                }
            }
        }

        Item {
            id: body

            objectName: "ordersBody"
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "ordersEmpty"
                visible: controller.empty
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 420)
                spacing: 8

                AppIcon {
                    icon: "\ue889" // history
                    size: 64
                    color: AppTheme.mutedText
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: "No transaction records"
                    textFormat: Text.PlainText
                    font: AppTheme.smallTitleFont
                    color: AppTheme.text
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: "Complete checking out orders in POS Register first"
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            ListView {
                id: list

                objectName: "ordersList"
                visible: !controller.empty
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                width: screen.split ? controller.listWidth(body.width) : body.width
                clip: true
                spacing: 10
                topMargin: 4
                bottomMargin: 16
                leftMargin: 16
                rightMargin: 16
                reuseItems: true
                model: controller.orders
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: OrderCard {
                    required property int index

                    width: ListView.view.width - 32
                    selected: index === controller.selectedIndex
                    onTapped: {
                        controller.selectRow(index)
                        if (!screen.split)
                            screen.detailsOpen = true
                    }
                }
            }

            AppDivider {
                visible: screen.split && !controller.empty
                vertical: true
                anchors.left: list.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
            }

            OrderDetailsView {
                objectName: "ordersDetails"
                visible: screen.split && !controller.empty
                anchors.left: list.right
                anchors.leftMargin: 1
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                order: controller.selectedOrder
                onReturnCompleted: controller.clearSelection()
            }
        }
    }

    // Narrow layout: the selected sale on a page of its own.
    Rectangle {
        objectName: "ordersDetailsPage"
        anchors.fill: parent
        visible: screen.detailsOpen && !screen.split && !controller.empty
        color: AppTheme.background

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                spacing: 4
                Layout.fillWidth: true
                Layout.margins: 8

                ToolButton {
                    objectName: "ordersDetailsBack"
                    implicitWidth: 44
                    implicitHeight: 44
                    onClicked: screen.detailsOpen = false

                    contentItem: AppIcon {
                        icon: "\ue5c4" // arrow_back
                        size: 22
                    }
                }
                Label {
                    objectName: "ordersDetailsTitle"
                    text: controller.selectedTitle
                    textFormat: Text.PlainText
                    font: AppTheme.smallTitleFont
                    color: AppTheme.text
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            AppDivider {
                Layout.fillWidth: true
            }
            OrderDetailsView {
                objectName: "ordersDetailsNarrow"
                order: controller.selectedOrder
                Layout.fillWidth: true
                Layout.fillHeight: true
                onReturnCompleted: {
                    controller.clearSelection()
                    screen.detailsOpen = false
                }
            }
        }
    }
}
