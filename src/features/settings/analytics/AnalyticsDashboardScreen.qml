pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The 30-day store dashboard: three figures, the payment split and the best-selling items. A
// full page with its own title bar; the back arrow emits closed().
Item {
    id: screen

    readonly property AnalyticsDashboardController controller: dashboard

    signal closed()

    objectName: "analyticsDashboardScreen"

    AnalyticsDashboardController {
        id: dashboard

        objectName: "analyticsDashboardController"
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            color: AppTheme.surface
            Layout.fillWidth: true
            Layout.preferredHeight: 56

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 8

                ToolButton {
                    objectName: "analyticsBack"
                    focusPolicy: Qt.TabFocus
                    contentItem: AppIcon {
                        icon: "\ue5c4"
                        size: 22
                    }
                    onClicked: screen.closed()
                }
                Label {
                    text: "Store Performance Analytics"
                    textFormat: Text.PlainText
                    font: AppTheme.mediumTitleFont
                    color: AppTheme.text
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                ToolButton {
                    objectName: "analyticsRefresh"
                    focusPolicy: Qt.TabFocus
                    contentItem: AppIcon {
                        icon: "\ue5d5"
                        size: 22
                    }
                    onClicked: dashboard.refresh()
                }
            }
            AppDivider {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "analyticsProgress"
                anchors.centerIn: parent
                visible: dashboard.phase === AnalyticsDashboardController.Loading
                running: visible
            }
            Label {
                objectName: "analyticsFailure"
                anchors.centerIn: parent
                width: parent.width - 32
                visible: dashboard.phase === AnalyticsDashboardController.Failed
                text: dashboard.failureText
                textFormat: Text.PlainText
                color: AppTheme.text
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Flickable {
                objectName: "analyticsBody"
                anchors.fill: parent
                visible: dashboard.phase === AnalyticsDashboardController.Ready
                contentHeight: body.implicitHeight + 32
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: body

                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 16

                    RowLayout {
                        spacing: 12
                        Layout.fillWidth: true

                        AnalyticsFigureCard {
                            objectName: "analyticsRevenue"
                            glyph: "\ue227"
                            caption: "30-Day Revenue"
                            value: dashboard.revenueText
                        }
                        AnalyticsFigureCard {
                            objectName: "analyticsOrders"
                            glyph: "\ue8cc"
                            caption: "Total Orders"
                            value: dashboard.ordersText
                        }
                        AnalyticsFigureCard {
                            objectName: "analyticsAverage"
                            glyph: "\ue6e1"
                            caption: "Avg Order Value"
                            value: dashboard.averageText
                        }
                    }

                    RowLayout {
                        id: chartsRow

                        spacing: 12
                        Layout.fillWidth: true

                        AppCard {
                            // The two charts share the row 4 : 6 (filling items split the width
                            // in the ratio of their preferred widths).
                            Layout.fillWidth: true
                            Layout.preferredWidth: 4
                            Layout.preferredHeight: 260

                            ColumnLayout {
                                anchors.fill: parent
                                anchors.margins: 12
                                spacing: 8

                                Label {
                                    text: "Payment Method Split"
                                    textFormat: Text.PlainText
                                    font: AppTheme.smallTitleFont
                                    color: AppTheme.text
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                                Item {
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: 200

                                    Label {
                                        objectName: "analyticsNoPayments"
                                        anchors.centerIn: parent
                                        visible: !dashboard.hasPayments
                                        text: "No transaction data"
                                        textFormat: Text.PlainText
                                        color: AppTheme.mutedText
                                    }
                                    AnalyticsPieChart {
                                        anchors.fill: parent
                                        visible: dashboard.hasPayments
                                        slices: dashboard.slices
                                    }
                                }
                            }
                        }

                        AppCard {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 6
                            Layout.preferredHeight: 260

                            ColumnLayout {
                                anchors.fill: parent
                                anchors.margins: 12
                                spacing: 8

                                Label {
                                    text: "Top 5 Selling Items"
                                    textFormat: Text.PlainText
                                    font: AppTheme.smallTitleFont
                                    color: AppTheme.text
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                                Item {
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: 200

                                    Label {
                                        objectName: "analyticsNoProducts"
                                        anchors.centerIn: parent
                                        visible: !dashboard.hasProducts
                                        text: "No item sales logged"
                                        textFormat: Text.PlainText
                                        color: AppTheme.mutedText
                                    }
                                    AnalyticsBarChart {
                                        anchors.fill: parent
                                        visible: dashboard.hasProducts
                                        bars: dashboard.bars
                                        axisLabels: dashboard.axisLabels
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
