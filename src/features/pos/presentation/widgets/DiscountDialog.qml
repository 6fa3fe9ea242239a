pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// "Apply Discount": no discount, three percentages, or a custom cash amount. It reads the tab's
// discount once as it opens; every choice closes it.
Dialog {
    id: dialog

    required property CartPanelController controller

    function openDialog() {
        dialog.controller.beginDiscountDialog()
        customField.text = dialog.controller.dialogCustomText
        dialog.open()
    }

    function choose(preset) {
        dialog.controller.choosePreset(preset)
        dialog.close()
    }

    // An amount that is not a number above 0 changes nothing; the dialog closes either way.
    function applyCustom() {
        dialog.controller.applyCustomDiscount(customField.text)
        dialog.close()
    }

    component PresetChoice: RadioButton {
        property string preset

        // The selection shows the tab's discount as it was when the dialog opened; a click
        // chooses and closes, so the button never toggles itself.
        checkable: false
        checked: dialog.controller.dialogPreset === preset
        font: AppTheme.bodyFont
        Layout.fillWidth: true
        onClicked: dialog.choose(preset)
    }

    objectName: "discountDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, dialog.parent ? dialog.parent.width - 32 : 400)
    modal: true
    padding: 24
    topPadding: 8
    font: AppTheme.bodyFont

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    background: Rectangle {
        color: AppTheme.surface
        radius: AppTheme.cardRadius
        border.width: AppTheme.outlineWidth
        border.color: AppTheme.outline
    }

    header: Label {
        text: "Apply Discount"
        textFormat: Text.PlainText
        font: AppTheme.mediumTitleFont
        color: AppTheme.text
        padding: 24
        bottomPadding: 8
    }

    ColumnLayout {
        width: parent.width
        spacing: 4

        PresetChoice {
            objectName: "discountNone"
            preset: "none"
            text: "No Discount"
        }
        PresetChoice {
            objectName: "discount10"
            preset: "10"
            text: "10% Discount"
        }
        PresetChoice {
            objectName: "discount20"
            preset: "20"
            text: "20% Discount"
        }
        PresetChoice {
            objectName: "discount25"
            preset: "25"
            text: "25% Discount"
        }

        Label {
            text: "Custom Cash Discount"
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
            Layout.topMargin: 8
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            TextField {
                id: customField

                objectName: "discountCustomInput"
                leftPadding: prefix.implicitWidth + 12
                font: AppTheme.bodyFont
                color: AppTheme.text
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.name: "Custom Cash Discount"
                Layout.fillWidth: true
                onAccepted: dialog.applyCustom()

                Label {
                    id: prefix

                    text: "$ "
                    textFormat: Text.PlainText
                    font: customField.font
                    color: AppTheme.mutedText
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            AppButton {
                objectName: "discountApplyCustom"
                text: "Apply Custom"
                filled: true
                onClicked: dialog.applyCustom()
            }
        }
    }

    footer: RowLayout {
        Item {
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "discountCancel"
            text: "Cancel"
            outlined: false
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            onClicked: dialog.close()
        }
    }
}
