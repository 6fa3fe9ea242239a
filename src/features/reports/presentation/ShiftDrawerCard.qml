pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// The settings screen's shift card: whether a register shift is open, and the buttons that open
// the "Open Register Shift" and "Close Register Shift" dialogs. The host gives the width and
// draws the section heading.
AppCard {
    id: card

    readonly property ShiftDrawerController controller: drawer

    objectName: "shiftDrawerCard"
    implicitWidth: 480
    implicitHeight: content.implicitHeight + 32

    ShiftDrawerController {
        id: drawer

        objectName: "shiftDrawerController"
        onOpened: openDialog.close()
        onClosed: closeDialog.close()
    }

    component DialogField: ColumnLayout {
        id: fieldBox

        property string label
        property alias inputName: input.objectName
        property alias field: input
        property alias text: input.text
        property bool amount: false

        spacing: 6
        Layout.fillWidth: true

        Label {
            text: fieldBox.label
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
            Layout.fillWidth: true
        }
        TextField {
            id: input

            font: AppTheme.bodyFont
            color: AppTheme.text
            selectByMouse: true
            inputMethodHints: fieldBox.amount ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
            Accessible.name: fieldBox.label
            Layout.fillWidth: true
        }
    }

    component DangerButton: Button {
        id: danger

        implicitHeight: 44
        leftPadding: 20
        rightPadding: 20
        topInset: 0
        bottomInset: 0
        font: AppTheme.smallTitleFont
        opacity: enabled ? 1 : 0.5
        contentItem: Label {
            text: danger.text
            textFormat: Text.PlainText
            font: danger.font
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            implicitWidth: 96
            implicitHeight: 44
            radius: 8
            color: danger.down ? AppTheme.destructivePressed : AppTheme.destructive

            FocusRing {
                radius: 10
                visible: danger.visualFocus
            }
        }
    }

    component ShiftDialog: Popup {
        id: shiftDialog

        property string title
        default property alias fields: fieldColumn.data
        property alias buttons: buttonRow.data

        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(440, shiftDialog.parent ? shiftDialog.parent.width - 32 : 440)
        modal: true
        focus: true
        padding: 24
        closePolicy: Popup.CloseOnEscape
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

        ColumnLayout {
            width: parent.width
            spacing: 16

            Label {
                text: shiftDialog.title
                textFormat: Text.PlainText
                font: AppTheme.mediumTitleFont
                color: AppTheme.text
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ColumnLayout {
                id: fieldColumn

                spacing: 12
                Layout.fillWidth: true
            }
            RowLayout {
                id: buttonRow

                spacing: 8
                Layout.alignment: Qt.AlignRight
            }
        }
    }

    GridLayout {
        id: content

        anchors.fill: parent
        anchors.margins: 16
        columns: card.width < 520 ? 1 : 2
        columnSpacing: 16
        rowSpacing: 12

        RowLayout {
            spacing: 16
            Layout.fillWidth: true

            AppIcon {
                icon: drawer.shiftOpen ? "\ue898" : "\ue897"
                size: 24
                color: drawer.shiftOpen ? AppTheme.success : AppTheme.mutedText
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: 40
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                Label {
                    objectName: "shiftStatusTitle"
                    text: drawer.title
                    textFormat: Text.PlainText
                    font: AppTheme.smallTitleFont
                    color: AppTheme.text
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "shiftStatusSubtitle"
                    text: drawer.subtitle
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        AppButton {
            objectName: "openShiftButton"
            visible: !drawer.shiftOpen
            text: "Open Cash Shift Drawer"
            filled: true
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            onClicked: openDialog.open()
        }
        DangerButton {
            objectName: "closeShiftButton"
            visible: drawer.shiftOpen
            text: "Close Cash Shift Drawer"
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            onClicked: closeDialog.open()
        }
    }

    ShiftDialog {
        id: openDialog

        objectName: "openShiftDialog"
        title: "Open Register Shift"
        onAboutToShow: {
            floatField.text = drawer.openingPrefill
            openNotes.text = ""
        }
        onOpened: floatField.field.forceActiveFocus()

        DialogField {
            id: floatField

            inputName: "openShiftFloat"
            label: "Opening Cash Float ($)"
            amount: true
        }
        DialogField {
            id: openNotes

            inputName: "openShiftNotes"
            label: "Notes (Optional)"
        }

        buttons: [
            AppButton {
                objectName: "openShiftCancel"
                text: "Cancel"
                outlined: false
                onClicked: openDialog.close()
            },
            AppButton {
                objectName: "openShiftConfirm"
                text: "Open Shift"
                filled: true
                enabled: !drawer.opening.working
                onClicked: drawer.openShift(floatField.text, openNotes.text)
            }
        ]
    }

    ShiftDialog {
        id: closeDialog

        objectName: "closeShiftDialog"
        title: "Close Register Shift"
        onAboutToShow: {
            expectedField.text = drawer.closingPrefill
            actualField.text = drawer.closingPrefill
            closeNotes.text = ""
        }
        onOpened: actualField.field.forceActiveFocus()

        DialogField {
            id: expectedField

            inputName: "closeShiftExpected"
            label: "Expected Closing Cash ($)"
            amount: true
        }
        DialogField {
            id: actualField

            inputName: "closeShiftActual"
            label: "Actual Drawer Cash ($)"
            amount: true
        }
        DialogField {
            id: closeNotes

            inputName: "closeShiftNotes"
            label: "Close Notes (Optional)"
        }

        buttons: [
            AppButton {
                objectName: "closeShiftCancel"
                text: "Cancel"
                outlined: false
                onClicked: closeDialog.close()
            },
            DangerButton {
                objectName: "closeShiftConfirm"
                text: "Close Shift"
                enabled: !drawer.closing.working
                onClicked: drawer.closeShift(expectedField.text, actualField.text, closeNotes.text)
            }
        ]
    }
}
