pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// The register's catalogue: table banner (table service), search and SKU / barcode fields,
// category chips and the product cards, or the empty state when nothing passes the filter.
// A tap on a card adds its product to the active tab.
FocusScope {
    id: grid

    // The scanner listener around the register, when there is one: an Enter that completes a
    // scanner's burst typed into the SKU field is the scanner's, so the field only clears.
    property BarcodeScannerListener scanner: null

    // The SKU / barcode field's Enter or arrow button.
    function submitSku(fromEnter: bool) {
        if (fromEnter && grid.scanner && grid.scanner.isDeliveringScanEnter()) {
            skuField.clear()
            return
        }
        if (controller.submitBarcode(skuField.text)) {
            skuField.clear()
            skuField.forceActiveFocus()
        }
    }

    objectName: "productGrid"

    ProductGridController {
        id: controller

        objectName: "productGridController"
        gridWidth: gridArea.width
        searchRowWidth: searchRow.width
    }

    // A rounded, outlined text field with an icon at its start.
    component EntryField: T.TextField {
        id: entry

        property string glyph
        property string hint

        implicitHeight: 48
        leftPadding: 44
        rightPadding: 12
        color: AppTheme.text
        selectionColor: AppTheme.primary
        selectedTextColor: "#ffffff"
        placeholderTextColor: AppTheme.styleHint
        verticalAlignment: TextInput.AlignVCenter
        font: AppTheme.bodyFont
        cursorDelegate: Component {
            TextCursor {}
        }
        background: Rectangle {
            radius: 12
            color: AppTheme.surface
            border.width: entry.activeFocus ? 2 : AppTheme.outlineWidth
            border.color: entry.activeFocus ? AppTheme.primary : AppTheme.outline
        }

        Text {
            x: entry.leftPadding
            width: entry.width - entry.leftPadding - entry.rightPadding
            height: entry.height
            text: entry.hint // fixed text: the field's own hint
            textFormat: Text.PlainText
            font: entry.font
            color: entry.placeholderTextColor
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            visible: !entry.length && !entry.preeditText
        }
        AppIcon {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            icon: entry.glyph
            color: entry.activeFocus ? AppTheme.primary : AppTheme.mutedText
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        // Table service: which bill the items go to, and the way back to the floor map.
        Rectangle {
            objectName: "tableBanner"
            visible: controller.bannerShown
            radius: 12
            color: AppTheme.primaryTint8
            border.width: AppTheme.outlineWidth
            border.color: AppTheme.primaryTint24
            implicitHeight: 64
            Layout.fillWidth: true

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 8
                spacing: 12

                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 10
                    color: AppTheme.primaryTint24

                    AppIcon {
                        anchors.centerIn: parent
                        icon: controller.bannerAtTable ? "\ueac6" : "\uf1cc"
                        color: AppTheme.primary
                    }
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true

                    Text {
                        objectName: "tableBannerTitle"
                        text: controller.bannerTitle
                        textFormat: Text.PlainText
                        font: AppTheme.smallTitleFont
                        color: AppTheme.text
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Text {
                        objectName: "tableBannerSubtitle"
                        text: controller.bannerSubtitle
                        textFormat: Text.PlainText
                        font: AppTheme.secondaryFont
                        color: AppTheme.mutedText
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
                T.AbstractButton {
                    id: backButton

                    objectName: "backToFloorPlanButton"
                    focusPolicy: Qt.TabFocus
                    hoverEnabled: true
                    implicitHeight: 40
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    leftPadding: 12
                    rightPadding: 12
                    onClicked: controller.backToFloorPlan()

                    background: Rectangle {
                        radius: 8
                        color: backButton.down ? AppTheme.primaryTint24
                             : backButton.hovered ? AppTheme.primaryTint12 : "transparent"
                        FocusRing {
                            radius: 10
                            visible: backButton.visualFocus
                        }
                    }
                    contentItem: RowLayout {
                        spacing: 6

                        AppIcon {
                            icon: "\ue5c4"
                            size: 18
                            color: AppTheme.primary
                        }
                        Text {
                            text: "Back to Floor Plan"
                            textFormat: Text.PlainText
                            font: AppTheme.smallTitleFont
                            color: AppTheme.primary
                        }
                    }
                }
            }
        }

        // Search (3 parts of the width) and SKU / barcode (2 parts).
        Item {
            id: searchRow

            implicitHeight: 48
            Layout.fillWidth: true

            EntryField {
                id: searchField

                objectName: "searchField"
                glyph: "\ue8b6"
                hint: "Search by product name, category..."
                text: controller.searchQuery
                onTextEdited: controller.searchQuery = text
                anchors.left: parent.left
                width: controller.searchFieldWidth
            }
            EntryField {
                id: skuField

                objectName: "skuField"
                glyph: "\uf206"
                hint: "Scan SKU / Barcode..."
                rightPadding: 48
                onAccepted: grid.submitSku(true)
                anchors.right: parent.right
                width: controller.skuFieldWidth

                T.AbstractButton {
                    id: skuSubmit

                    objectName: "skuSubmitButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 40
                    implicitHeight: 40
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    onClicked: grid.submitSku(false)

                    background: Rectangle {
                        radius: 8
                        color: skuSubmit.down ? AppTheme.primaryTint24
                             : skuSubmit.hovered ? AppTheme.primaryTint12 : "transparent"
                    }
                    contentItem: AppIcon {
                        icon: "\ue5c8"
                        color: AppTheme.primary
                    }
                }
            }
        }

        ListView {
            id: chips

            objectName: "categoryChips"
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: controller.categories
            implicitHeight: 48
            Layout.fillWidth: true

            delegate: T.AbstractButton {
                id: chip

                required property string modelData
                readonly property bool selected: modelData === controller.selectedCategory

                objectName: "categoryChip_" + modelData
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                implicitHeight: 40
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                leftPadding: 16
                rightPadding: 16
                focusPolicy: Qt.TabFocus
                hoverEnabled: true
                onClicked: controller.selectCategory(chip.modelData)

                background: Rectangle {
                    radius: 20
                    color: chip.selected ? AppTheme.primary
                         : chip.down ? AppTheme.primaryTint24
                         : chip.hovered ? AppTheme.primaryTint12 : AppTheme.surface
                    border.width: chip.selected ? 0 : AppTheme.outlineWidth
                    border.color: AppTheme.outline
                    FocusRing {
                        radius: 22
                        visible: chip.visualFocus
                    }
                }
                contentItem: Text {
                    text: chip.modelData
                    textFormat: Text.PlainText
                    font: AppTheme.smallTitleFont
                    color: chip.selected ? AppTheme.onPrimary : AppTheme.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        Item {
            id: gridArea

            objectName: "productGridArea"
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Only the cards in view (and a little around it) exist; delegates are reused.
            GridView {
                id: view

                objectName: "productGridView"
                width: controller.viewWidth
                height: parent.height
                visible: controller.count > 0
                cellWidth: controller.cellWidth
                cellHeight: controller.cellHeight
                reuseItems: true
                boundsBehavior: Flickable.StopAtBounds
                model: controller.products

                delegate: Item {
                    id: cell

                    required property int index
                    required property string sku
                    required property string name
                    required property string imageUrl
                    required property string categoryText
                    required property string priceText
                    required property string stockText
                    required property bool outOfStock
                    required property bool lowStock
                    required property string iconGlyph

                    width: controller.cellWidth
                    height: controller.cellHeight

                    ProductCard {
                        objectName: "productCard_" + cell.sku
                        width: controller.cardWidth
                        height: controller.cardHeight
                        name: cell.name
                        imageUrl: cell.imageUrl
                        categoryText: cell.categoryText
                        priceText: cell.priceText
                        stockText: cell.stockText
                        outOfStock: cell.outOfStock
                        lowStock: cell.lowStock
                        iconGlyph: cell.iconGlyph
                        onTapped: controller.addProductAt(cell.index)
                    }
                }
            }

            ColumnLayout {
                objectName: "emptyState"
                anchors.centerIn: parent
                visible: controller.count === 0
                spacing: 8

                AppIcon {
                    icon: "\ue179"
                    size: 72
                    color: AppTheme.styleHint
                    Layout.alignment: Qt.AlignHCenter
                }
                Text {
                    text: "No products found"
                    textFormat: Text.PlainText
                    font: AppTheme.mediumTitleFont
                    color: AppTheme.text
                    Layout.alignment: Qt.AlignHCenter
                }
                Text {
                    text: "Try adjusting your search query or category filter"
                    textFormat: Text.PlainText
                    font: AppTheme.bodyFont
                    color: AppTheme.mutedText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    Layout.maximumWidth: gridArea.width
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }
    }
}
