pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// The customer form of the management page: openFor(row) edits the customer of that row, -1
// registers a new one. "Save Account" closes it once saved; a failure leaves it open.
Dialog {
    id: dialog

    required property ManageCustomersController controller

    function openFor(row) {
        dialog.controller.editCustomer(row)
        nameField.text = dialog.controller.draftName
        phoneField.text = dialog.controller.draftPhone
        emailField.text = dialog.controller.draftEmail
        codeField.text = dialog.controller.draftMemberCode
        notesField.text = dialog.controller.draftNotes
        groupBox.currentIndex = dialog.controller.draftGroupIndex
        dialog.open()
    }

    objectName: "customerFormDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, dialog.parent ? dialog.parent.width - 32 : 480)
    height: Math.min(implicitHeight, dialog.parent ? dialog.parent.height - 32 : implicitHeight)
    modal: true
    padding: 24
    topPadding: 8
    closePolicy: Popup.CloseOnEscape
    font: AppTheme.bodyFont
    onOpened: nameField.forceActiveFocus()

    Connections {
        target: dialog.controller

        function onCustomerSaved() {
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
        objectName: "customerFormTitle"
        text: dialog.controller.customerFormTitle
        textFormat: Text.PlainText
        font: AppTheme.mediumTitleFont
        color: AppTheme.text
        padding: 24
        bottomPadding: 8
    }

    contentItem: Flickable {
        implicitHeight: fields.implicitHeight
        contentHeight: fields.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: fields

            width: parent.width
            spacing: 4

            Label {
                text: "Name *"
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.mutedText
            }
            TextField {
                id: nameField

                objectName: "customerFormName"
                Layout.fillWidth: true
                Accessible.name: "Name"
            }
            Label {
                objectName: "customerFormNameError"
                visible: dialog.controller.customerNameError.length > 0
                text: dialog.controller.customerNameError
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.error
            }
            Label {
                text: "Phone"
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.mutedText
                Layout.topMargin: 6
            }
            TextField {
                id: phoneField

                objectName: "customerFormPhone"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                Layout.fillWidth: true
                Accessible.name: "Phone"
            }
            Label {
                text: "Email Address"
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.mutedText
                Layout.topMargin: 6
            }
            TextField {
                id: emailField

                objectName: "customerFormEmail"
                inputMethodHints: Qt.ImhEmailCharactersOnly
                Layout.fillWidth: true
                Accessible.name: "Email Address"
            }
            Label {
                text: "Member Card ID Code"
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.mutedText
                Layout.topMargin: 6
            }
            TextField {
                id: codeField

                objectName: "customerFormCode"
                Layout.fillWidth: true
                Accessible.name: "Member Card ID Code"
            }
            Label {
                text: "Loyalty Discount Group"
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.mutedText
                Layout.topMargin: 6
            }
            ComboBox {
                id: groupBox

                objectName: "customerFormGroup"
                model: dialog.controller.groupChoices
                textRole: "label"
                Layout.fillWidth: true

                // The style's entry with a plain-text label: group names come from the server.
                delegate: MenuItem {
                    id: choice

                    required property int index
                    required property string label

                    objectName: "customerFormGroupChoice_" + index
                    width: ListView.view ? ListView.view.width : implicitWidth
                    text: label
                    highlighted: ListView.isCurrentItem

                    contentItem: Text {
                        text: choice.label
                        textFormat: Text.PlainText
                        font: choice.font
                        color: AppTheme.text
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
            Label {
                text: "Internal Notes"
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.mutedText
                Layout.topMargin: 6
            }
            TextArea {
                id: notesField

                objectName: "customerFormNotes"
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                Layout.fillWidth: true
                Layout.preferredHeight: 72
                Accessible.name: "Internal Notes"
            }
        }
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "customerFormCancel"
            text: "Cancel"
            outlined: false
            Layout.bottomMargin: 24
            onClicked: dialog.close()
        }
        AppButton {
            objectName: "customerFormSave"
            text: "Save Account"
            filled: true
            enabled: !dialog.controller.customerSave.working
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            onClicked: dialog.controller.saveCustomer(nameField.text, phoneField.text,
                                                      emailField.text, codeField.text,
                                                      notesField.text, groupBox.currentIndex)
        }
    }
}
