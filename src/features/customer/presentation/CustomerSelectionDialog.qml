pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// The cart's customer picker: search members and attach one to the active tab (with the group's
// discount), detach the current one, or register a new member and attach it. open() shows it
// with an empty search; it closes itself once a member is attached or detached.
Popup {
    id: dialog

    readonly property CustomerSelectionController controller: picker

    objectName: "customerSelectionDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(600, dialog.parent ? dialog.parent.width - 32 : 600)
    height: Math.min(550, dialog.parent ? dialog.parent.height - 32 : 550)
    modal: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font: AppTheme.bodyFont

    CustomerSelectionController {
        id: picker

        objectName: "customerSelectionController"
        onCloseRequested: dialog.close()
    }

    onAboutToShow: {
        picker.reset()
        form.clear()
    }
    onOpened: searchField.forceActiveFocus()

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    background: Rectangle {
        color: AppTheme.surface
        radius: AppTheme.cardRadius
        border.width: AppTheme.outlineWidth
        border.color: AppTheme.outline
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: picker.createMode ? 1 : 0

        // The selection view.
        ColumnLayout {
            spacing: 12

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                Label {
                    text: "Attach Customer / Member"
                    textFormat: Text.PlainText
                    font: AppTheme.mediumTitleFont
                    color: AppTheme.text
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                AppButton {
                    id: detachButton

                    objectName: "customerDetach"
                    visible: picker.hasAttachedCustomer
                    text: "Detach Customer"
                    outlined: false
                    contentItem: Label {
                        text: detachButton.text
                        textFormat: Text.PlainText
                        font: detachButton.font
                        color: AppTheme.destructive
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: picker.detach()
                }
                AppButton {
                    objectName: "customerNewMember"
                    text: "New Member"
                    filled: true
                    onClicked: picker.createMode = true
                }
            }

            TextField {
                id: searchField

                objectName: "customerSearch"
                placeholderText: "Search by name, phone, or membership code..."
                text: picker.searchText
                rightPadding: clearSearch.visible ? 44 : 12
                Layout.fillWidth: true
                onTextEdited: picker.searchText = text

                ToolButton {
                    id: clearSearch

                    objectName: "customerSearchClear"
                    visible: searchField.text.length > 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    focusPolicy: Qt.TabFocus
                    contentItem: AppIcon {
                        icon: "\ue5cd"
                        size: 20
                        color: AppTheme.mutedText
                    }
                    onClicked: {
                        picker.searchText = ""
                        searchField.forceActiveFocus()
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                BusyIndicator {
                    objectName: "customerListProgress"
                    anchors.centerIn: parent
                    visible: picker.loading && list.count === 0
                    running: visible
                }
                Label {
                    objectName: "customerListError"
                    anchors.centerIn: parent
                    width: parent.width
                    visible: picker.loadError.length > 0
                    text: picker.loadError
                    textFormat: Text.PlainText
                    color: AppTheme.error
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                ColumnLayout {
                    objectName: "customerListEmpty"
                    anchors.centerIn: parent
                    visible: picker.empty
                    spacing: 8

                    AppIcon {
                        icon: "\uf22e"
                        size: 48
                        color: AppTheme.mutedText
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Label {
                        text: "No customer matches found"
                        textFormat: Text.PlainText
                        color: AppTheme.mutedText
                        Layout.alignment: Qt.AlignHCenter
                    }
                }

                ListView {
                    id: list

                    objectName: "customerList"
                    anchors.fill: parent
                    clip: true
                    model: picker.customers
                    boundsBehavior: Flickable.StopAtBounds

                    ScrollBar.vertical: ScrollBar {}

                    delegate: ItemDelegate {
                        id: row

                        required property int index
                        required property string id
                        required property string name
                        required property string initial
                        required property string badge
                        required property bool hasBadge
                        required property string contact
                        required property bool attached

                        objectName: "customerRow_" + row.id
                        width: ListView.view.width
                        height: 64
                        onClicked: picker.attachCustomer(row.index)

                        AppDivider {
                            visible: row.index > 0
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                        }

                        contentItem: RowLayout {
                            spacing: 12

                            Rectangle {
                                width: 40
                                height: 40
                                radius: 20
                                color: AppTheme.primaryTint12
                                Layout.alignment: Qt.AlignVCenter

                                Label {
                                    anchors.centerIn: parent
                                    text: row.initial
                                    textFormat: Text.PlainText
                                    font: AppTheme.smallTitleFont
                                    color: AppTheme.primary
                                }
                            }
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true

                                RowLayout {
                                    spacing: 8
                                    Layout.fillWidth: true

                                    Label {
                                        objectName: "customerRowName_" + row.id
                                        text: row.name
                                        textFormat: Text.PlainText
                                        font.family: AppTheme.fontFamily
                                        font.pixelSize: AppTheme.bodyFont.pixelSize
                                        font.weight: Font.Bold
                                        color: AppTheme.text
                                        elide: Text.ElideRight
                                        // Its own width, less when the row is too narrow.
                                        Layout.preferredWidth: implicitWidth
                                        Layout.minimumWidth: 0
                                    }
                                    Label {
                                        objectName: "customerRowBadge_" + row.id
                                        visible: row.hasBadge
                                        text: row.badge
                                        textFormat: Text.PlainText
                                        font.family: AppTheme.fontFamily
                                        font.pixelSize: 10
                                        font.weight: Font.Bold
                                        color: AppTheme.primary
                                        leftPadding: 6
                                        rightPadding: 6
                                        topPadding: 2
                                        bottomPadding: 2

                                        background: Rectangle {
                                            radius: 4
                                            color: AppTheme.primaryTint12
                                        }
                                    }
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                }
                                Label {
                                    text: row.contact
                                    textFormat: Text.PlainText
                                    font: AppTheme.secondaryFont
                                    color: AppTheme.mutedText
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                            }
                            AppIcon {
                                objectName: "customerRowCheck_" + row.id
                                visible: row.attached
                                icon: "\ue86c"
                                size: 24
                                color: AppTheme.success
                            }
                        }
                    }
                }
            }
        }

        // The create form.
        ColumnLayout {
            id: form

            function clear() {
                nameField.text = ""
                phoneField.text = ""
                codeField.text = ""
                notesField.text = ""
                groupBox.currentIndex = 0
            }

            spacing: 8

            RowLayout {
                spacing: 4
                Layout.fillWidth: true

                ToolButton {
                    objectName: "customerFormBack"
                    focusPolicy: Qt.TabFocus
                    contentItem: AppIcon {
                        icon: "\ue5c4"
                        size: 22
                    }
                    onClicked: picker.createMode = false
                }
                Label {
                    text: "Register New Customer"
                    textFormat: Text.PlainText
                    font: AppTheme.mediumTitleFont
                    color: AppTheme.text
                    Layout.fillWidth: true
                }
            }

            Flickable {
                contentHeight: fields.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Layout.fillWidth: true
                Layout.fillHeight: true

                ColumnLayout {
                    id: fields

                    width: parent.width
                    spacing: 6

                    TextField {
                        id: nameField

                        objectName: "customerFormName"
                        placeholderText: "Name *"
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "customerFormNameError"
                        visible: picker.nameError.length > 0
                        text: picker.nameError
                        textFormat: Text.PlainText
                        font: AppTheme.secondaryFont
                        color: AppTheme.error
                    }
                    TextField {
                        id: phoneField

                        objectName: "customerFormPhone"
                        placeholderText: "Phone"
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        Layout.fillWidth: true
                    }
                    TextField {
                        id: codeField

                        objectName: "customerFormCode"
                        placeholderText: "Membership Card Code (Optional)"
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "Scan barcode or card number to assign unique ID"
                        textFormat: Text.PlainText
                        font: AppTheme.secondaryFont
                        color: AppTheme.mutedText
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "Customer Group / Discount Tier"
                        textFormat: Text.PlainText
                        font: AppTheme.secondaryFont
                        color: AppTheme.mutedText
                        Layout.topMargin: 4
                    }
                    ComboBox {
                        id: groupBox

                        objectName: "customerFormGroup"
                        model: picker.groupChoices
                        textRole: "label"
                        Layout.fillWidth: true

                        // The style's entry with a plain-text label: group names come from the
                        // server.
                        delegate: MenuItem {
                            id: choice

                            required property int index
                            required property string label

                            objectName: "customerGroupChoice_" + index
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
                    TextArea {
                        id: notesField

                        objectName: "customerFormNotes"
                        placeholderText: "Notes"
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        Layout.fillWidth: true
                        Layout.preferredHeight: 72
                    }
                }
            }

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                Item {
                    Layout.fillWidth: true
                }
                AppButton {
                    objectName: "customerFormCancel"
                    text: "Cancel"
                    outlined: false
                    onClicked: picker.createMode = false
                }
                AppButton {
                    objectName: "customerFormSave"
                    text: "Register & Save"
                    filled: true
                    enabled: !picker.saving
                    onClicked: picker.saveCustomer(nameField.text, phoneField.text,
                                                   codeField.text, notesField.text,
                                                   groupBox.currentIndex)
                }
            }
        }
    }
}
