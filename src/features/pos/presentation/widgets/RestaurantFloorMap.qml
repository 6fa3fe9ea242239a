pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The floor plan of table service: the tables of one area, free or with an open bill, and the way
// into a table's bill.
Item {
    id: map

    objectName: "restaurantFloorMap"

    RestaurantFloorMapController {
        id: controller
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true

            Label {
                textFormat: Text.PlainText
                text: "TABLE MANAGEMENT"
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Bold
                font.letterSpacing: 1.2
                color: AppTheme.primary
            }
            RowLayout {
                spacing: 16
                Layout.fillWidth: true

                Label {
                    textFormat: Text.PlainText
                    text: "Restaurant Floor Layout"
                    font: AppTheme.mediumTitleFont
                    color: AppTheme.text
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Repeater {
                    model: [{ "label": "Available", "free": true },
                            { "label": "Occupied", "free": false }]

                    delegate: RowLayout {
                        id: legendEntry

                        required property var modelData

                        spacing: 6

                        Rectangle {
                            width: 10
                            height: 10
                            radius: 5
                            color: legendEntry.modelData.free ? AppTheme.success : AppTheme.primary
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: legendEntry.modelData.label
                            font: AppTheme.secondaryFont
                            color: AppTheme.mutedText
                        }
                    }
                }
            }
        }

        ListView {
            objectName: "floorAreas"
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: controller.areas
            Layout.fillWidth: true
            Layout.preferredHeight: 44

            delegate: AbstractButton {
                id: chip

                required property string modelData
                readonly property bool chosen: modelData === controller.selectedArea

                objectName: "floorArea_" + modelData
                height: 40
                leftPadding: 14
                rightPadding: 16
                text: modelData
                focusPolicy: Qt.TabFocus
                onClicked: controller.selectArea(modelData)

                background: Rectangle {
                    radius: height / 2
                    color: chip.chosen ? AppTheme.primary : AppTheme.surface
                    border.width: chip.chosen ? 0 : AppTheme.outlineWidth
                    border.color: AppTheme.outline

                    FocusRing {
                        radius: parent.radius + 2
                        visible: chip.visualFocus
                    }
                }
                contentItem: RowLayout {
                    spacing: 8

                    AppIcon {
                        icon: controller.areaIcon(chip.modelData)
                        size: 18
                        color: chip.chosen ? AppTheme.onPrimary : AppTheme.mutedText
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: chip.modelData
                        font: AppTheme.secondaryFont
                        color: chip.chosen ? AppTheme.onPrimary : AppTheme.text
                    }
                }
            }
        }

        GridView {
            id: grid

            readonly property int columnCount: controller.columns(width)
            readonly property int spacing: 16

            objectName: "floorTables"
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: controller.tables
            cellWidth: Math.floor(width / columnCount)
            cellHeight: Math.floor((cellWidth - spacing) / 1.15) + spacing
            Layout.fillWidth: true
            Layout.fillHeight: true

            delegate: Item {
                id: cell

                required property string name
                required property string seatsText
                required property bool round
                required property bool occupied
                required property bool selected
                required property string billText

                width: grid.cellWidth
                height: grid.cellHeight

                AbstractButton {
                    id: card

                    objectName: "floorTable_" + cell.name
                    anchors.fill: parent
                    anchors.rightMargin: grid.spacing
                    anchors.bottomMargin: grid.spacing
                    text: cell.name
                    focusPolicy: Qt.TabFocus
                    hoverEnabled: true
                    onClicked: controller.tap(cell.name)
                    onDoubleClicked: controller.openTable(cell.name)
                    Keys.onReturnPressed: controller.tap(cell.name)

                    background: Rectangle {
                        radius: cell.round ? Math.min(width, height) / 2 : 16
                        color: cell.selected ? AppTheme.primaryTint8 : AppTheme.surface
                        border.width: cell.selected ? 2.2 : AppTheme.outlineWidth
                        border.color: cell.selected ? AppTheme.primary
                                    : cell.occupied ? Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.4)
                                    : AppTheme.outline

                        Rectangle {
                            anchors.fill: parent
                            radius: parent.radius
                            color: card.pressed ? AppTheme.pressOverlay
                                 : card.hovered ? AppTheme.hoverOverlay : "transparent"
                        }
                        FocusRing {
                            radius: parent.radius + 2
                            visible: card.visualFocus
                        }
                    }

                    contentItem: ColumnLayout {
                        spacing: 6

                        Item {
                            Layout.fillHeight: true
                        }
                        RowLayout {
                            spacing: 6
                            Layout.alignment: Qt.AlignHCenter
                            Layout.fillWidth: false
                            Layout.maximumWidth: card.availableWidth

                            // circle / square outline: the table's shape
                            AppIcon {
                                icon: cell.round ? "\ue836" : "\ue835"
                                size: 16
                                color: cell.occupied ? AppTheme.primary : AppTheme.success
                            }
                            Label {
                                objectName: "floorTableName"
                                text: cell.name
                                textFormat: Text.PlainText
                                font: AppTheme.smallTitleFont
                                color: AppTheme.text
                                elide: Text.ElideRight
                                // Not filling: the row stays centred, which a round table needs
                                // to keep the name off its edge; long names still elide.
                                Layout.maximumWidth: card.availableWidth - 22
                            }
                        }
                        RowLayout {
                            spacing: 4
                            Layout.alignment: Qt.AlignHCenter

                            AppIcon {
                                icon: "\ue7fb"
                                size: 16
                                color: AppTheme.mutedText
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: cell.seatsText
                                font: AppTheme.secondaryFont
                                color: AppTheme.mutedText
                            }
                        }
                        Label {
                            textFormat: Text.PlainText
                            objectName: "floorTableBadgeText"
                            leftPadding: 8
                            rightPadding: 8
                            topPadding: 3
                            bottomPadding: 3
                            Layout.alignment: Qt.AlignHCenter
                            text: cell.occupied ? cell.billText : "AVAILABLE"
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.Bold
                            color: cell.occupied ? AppTheme.onPrimary : AppTheme.success

                            background: Rectangle {
                                radius: 6
                                color: cell.occupied
                                       ? AppTheme.primary
                                       : Qt.rgba(AppTheme.success.r, AppTheme.success.g,
                                                 AppTheme.success.b, 0.14)
                            }
                        }
                        AbstractButton {
                            objectName: "floorTableAddItems"
                            visible: cell.occupied
                            text: "Add Items"
                            focusPolicy: Qt.TabFocus
                            onClicked: controller.openTable(cell.name)
                            Layout.alignment: Qt.AlignHCenter

                            contentItem: Label {
                                textFormat: Text.PlainText
                                text: "Add Items"
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                font.underline: true
                                color: AppTheme.primary
                            }
                            background: Item {}
                        }
                        Item {
                            Layout.fillHeight: true
                        }
                    }
                }
            }
        }
    }
}
