import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// One cart line: name, unit price and remove icon; the option drop-downs the product has, and
// the quantity stepper.
Rectangle {
    id: row

    required property CartPanelController controller
    required property int index
    required property string name
    required property string unitPriceText
    required property int quantity
    required property list<string> sizeEntries
    required property int sizeIndex
    required property list<string> colorEntries
    required property int colorIndex
    required property list<string> thirdEntries
    required property int thirdIndex

    objectName: "cartLine_" + index
    implicitHeight: content.implicitHeight + 20
    radius: 10
    color: "transparent"
    border.width: AppTheme.outlineWidth
    border.color: AppTheme.outline

    ColumnLayout {
        id: content

        anchors.fill: parent
        anchors.margins: 10
        spacing: 6

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                Label {
                    objectName: "cartLineName_" + row.index
                    text: row.name
                    textFormat: Text.PlainText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                    color: AppTheme.text
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "cartLinePrice_" + row.index
                    text: row.unitPriceText
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                }
            }
            ToolButton {
                objectName: "cartLineRemove_" + row.index
                implicitWidth: 32
                implicitHeight: 32
                Layout.alignment: Qt.AlignTop
                onClicked: row.controller.removeLine(row.index)

                contentItem: AppIcon {
                    icon: "\ue5cd"
                    size: 16
                    color: AppTheme.mutedText
                }
            }
        }

        RowLayout {
            spacing: 6
            Layout.fillWidth: true

            Flow {
                spacing: 6
                Layout.fillWidth: true

                CartOptionDropDown {
                    objectName: "cartLineSize_" + row.index
                    visible: row.sizeEntries.length > 0
                    model: row.sizeEntries
                    boundIndex: row.sizeIndex
                    onChosen: (entry) => row.controller.chooseSize(row.index, entry)
                }
                CartOptionDropDown {
                    objectName: "cartLineColor_" + row.index
                    visible: row.colorEntries.length > 0
                    model: row.colorEntries
                    boundIndex: row.colorIndex
                    onChosen: (entry) => row.controller.chooseColor(row.index, entry)
                }
                CartOptionDropDown {
                    objectName: "cartLineThird_" + row.index
                    visible: row.thirdEntries.length > 0
                    model: row.thirdEntries
                    boundIndex: row.thirdIndex
                    onChosen: (entry) => row.controller.chooseThirdOption(row.index, entry)
                }
            }

            RoundButton {
                objectName: "cartLineMinus_" + row.index
                implicitWidth: 40
                implicitHeight: 40
                flat: true
                Layout.alignment: Qt.AlignBottom
                onClicked: row.controller.stepQuantity(row.index, -1)

                contentItem: AppIcon {
                    icon: "\ue15b"
                    size: 18
                    color: AppTheme.text
                }
            }
            Label {
                objectName: "cartLineQuantity_" + row.index
                text: row.quantity
                textFormat: Text.PlainText
                font.family: AppTheme.fontFamily
                font.pixelSize: 15
                font.bold: true
                color: AppTheme.text
                horizontalAlignment: Text.AlignHCenter
                Layout.minimumWidth: 28
                Layout.alignment: Qt.AlignBottom
                Layout.bottomMargin: 10
            }
            RoundButton {
                objectName: "cartLinePlus_" + row.index
                implicitWidth: 40
                implicitHeight: 40
                flat: true
                Layout.alignment: Qt.AlignBottom
                onClicked: row.controller.stepQuantity(row.index, 1)

                contentItem: AppIcon {
                    icon: "\ue145"
                    size: 18
                    color: AppTheme.primary
                }
            }
        }
    }
}
