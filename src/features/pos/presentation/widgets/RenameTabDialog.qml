import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// Asks for a tab's new name; "Rename" or Enter renames with the trimmed text unless it is
// empty, and closes either way.
Dialog {
    id: dialog

    required property CartPanelController controller
    property string tabId

    function openFor(id, name) {
        dialog.tabId = id
        nameField.text = name
        dialog.open()
    }

    function submit() {
        dialog.controller.renameTab(dialog.tabId, nameField.text)
        dialog.close()
    }

    objectName: "renameTabDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, dialog.parent ? dialog.parent.width - 32 : 400)
    modal: true
    padding: 24
    topPadding: 8
    font: AppTheme.bodyFont
    onOpened: {
        nameField.forceActiveFocus()
        nameField.selectAll()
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
        text: "Rename Order Tab"
        textFormat: Text.PlainText
        font: AppTheme.mediumTitleFont
        color: AppTheme.text
        padding: 24
        bottomPadding: 8
    }

    ColumnLayout {
        width: parent.width
        spacing: 6

        Label {
            text: "Tab Name"
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
        }
        TextField {
            id: nameField

            objectName: "renameTabInput"
            font: AppTheme.bodyFont
            color: AppTheme.text
            Layout.fillWidth: true
            Accessible.name: "Tab Name"
            onAccepted: dialog.submit()
        }
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "renameTabCancel"
            text: "Cancel"
            outlined: false
            Layout.bottomMargin: 24
            onClicked: dialog.close()
        }
        AppButton {
            objectName: "renameTabConfirm"
            text: "Rename"
            filled: true
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            onClicked: dialog.submit()
        }
    }
}
