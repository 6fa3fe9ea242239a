import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// The group form of the management page: openFor(row) edits the group of that row, -1 creates
// a new one. "Save Group" closes it once saved; a failure leaves it open.
Dialog {
    id: dialog

    required property ManageCustomersController controller

    function openFor(row) {
        dialog.controller.editGroup(row)
        nameField.text = dialog.controller.draftGroupName
        typeBox.currentIndex = dialog.controller.draftTypeIndex
        valueField.text = dialog.controller.draftValue
        dialog.open()
    }

    objectName: "groupFormDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, dialog.parent ? dialog.parent.width - 32 : 440)
    modal: true
    padding: 24
    topPadding: 8
    closePolicy: Popup.CloseOnEscape
    font: AppTheme.bodyFont
    onOpened: nameField.forceActiveFocus()

    Connections {
        target: dialog.controller

        function onGroupSaved() {
            dialog.close()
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

    header: Label {
        objectName: "groupFormTitle"
        text: dialog.controller.groupFormTitle
        textFormat: Text.PlainText
        font: AppTheme.mediumTitleFont
        color: AppTheme.text
        padding: 24
        bottomPadding: 8
    }

    ColumnLayout {
        width: parent.width
        spacing: 4

        Label {
            text: "Group Name *"
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
        }
        TextField {
            id: nameField

            objectName: "groupFormName"
            Layout.fillWidth: true
            Accessible.name: "Group Name"
        }
        Label {
            objectName: "groupFormNameError"
            visible: dialog.controller.groupNameError.length > 0
            text: dialog.controller.groupNameError
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.error
        }
        Label {
            text: "Discount Type"
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
            Layout.topMargin: 6
        }
        TextChoiceBox {
            id: typeBox

            objectName: "groupFormType"
            model: dialog.controller.discountTypeLabels
            Layout.fillWidth: true
        }
        Label {
            text: "Discount Value *"
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
            Layout.topMargin: 6
        }
        TextField {
            id: valueField

            objectName: "groupFormValue"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Layout.fillWidth: true
            Accessible.name: "Discount Value"
        }
        Label {
            objectName: "groupFormValueError"
            visible: dialog.controller.groupValueError.length > 0
            text: dialog.controller.groupValueError
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.error
        }
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "groupFormCancel"
            text: "Cancel"
            outlined: false
            Layout.bottomMargin: 24
            onClicked: dialog.close()
        }
        AppButton {
            objectName: "groupFormSave"
            text: "Save Group"
            filled: true
            enabled: !dialog.controller.groupSave.working
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            onClicked: dialog.controller.saveGroup(nameField.text, typeBox.currentIndex,
                                                   valueField.text)
        }
    }
}
