import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// Asks before a delete: a title, a question, "Cancel" and a red "Delete". `confirmed()` only
// for "Delete"; either button closes it.
Dialog {
    id: dialog

    property string heading
    property string question
    // Names the buttons: <objectName>Cancel, <objectName>Delete.
    property string namePrefix: "confirmDelete"

    signal confirmed()

    function ask(title, text) {
        dialog.heading = title
        dialog.question = text
        dialog.open()
    }

    objectName: "confirmDeleteDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, dialog.parent ? dialog.parent.width - 32 : 440)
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
        objectName: dialog.namePrefix + "Title"
        text: dialog.heading
        textFormat: Text.PlainText
        font: AppTheme.mediumTitleFont
        color: AppTheme.text
        wrapMode: Text.Wrap
        padding: 24
        bottomPadding: 8
    }

    Label {
        objectName: dialog.namePrefix + "Text"
        width: dialog.availableWidth
        text: dialog.question
        textFormat: Text.PlainText
        color: AppTheme.text
        wrapMode: Text.Wrap
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        AppButton {
            objectName: dialog.namePrefix + "Cancel"
            text: "Cancel"
            outlined: false
            Layout.bottomMargin: 24
            onClicked: dialog.close()
        }
        AppButton {
            id: deleteButton

            objectName: dialog.namePrefix + "Delete"
            text: "Delete"
            filled: true
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            background: Rectangle {
                radius: 8
                color: AppTheme.destructive
                opacity: deleteButton.pressed ? 0.8 : 1
            }
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }
        }
    }
}
