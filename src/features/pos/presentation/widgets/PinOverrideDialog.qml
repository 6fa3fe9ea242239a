pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// Supervisor approval: a manager types their PIN on the keypad or the keyboard; the dialog ends
// with the approval id or without a result (Cancel, a click outside). Escape clears the PIN.
// Place one in the register window with `servesPrompts: true`: it then shows every request of
// the program's approval prompt (what checkout and returns await).
Popup {
    id: dialog

    property alias servesPrompts: override.servesPrompts
    readonly property PinOverrideController controller: override

    // The dialog ended: with the approval id, or without a result (`approved` false).
    signal finished(bool approved, string approvalId)

    objectName: "pinOverrideDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(320, dialog.parent ? dialog.parent.width - 32 : 320)
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnPressOutside
    font: AppTheme.bodyFont

    PinOverrideController {
        id: override

        objectName: "pinOverrideController"
        onOpenRequested: dialog.open()
        onEnded: (approved, approvalId) => {
            dialog.close()
            dialog.finished(approved, approvalId)
        }
    }

    onOpened: keys.forceActiveFocus()
    // A click outside (or any other close) ends without a result.
    onClosed: override.dismiss()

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
        id: keys

        objectName: "pinOverrideKeys"
        width: parent.width
        spacing: 12
        focus: true
        Keys.onPressed: (event) => {
            event.accepted = override.handleKey(event.key, event.isAutoRepeat)
        }

        AppIcon {
            icon: "\ue32a"
            size: 40
            color: AppTheme.primary
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: "Manager Approval"
            textFormat: Text.PlainText
            font: AppTheme.mediumTitleFont
            color: AppTheme.text
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "pinOverrideReason"
            text: override.reason
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        PinDots {
            objectName: "pinOverrideDots"
            dotName: "pinOverrideDot_"
            count: override.pinLength
            filled: override.enteredLength
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
        }
        Label {
            objectName: "pinOverrideError"
            visible: override.errorText.length > 0
            text: override.errorText
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.error
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        BusyIndicator {
            objectName: "pinOverrideProgress"
            visible: override.submitting
            running: visible
            implicitWidth: 24
            implicitHeight: 24
            Layout.alignment: Qt.AlignHCenter
        }
        PinKeypad {
            objectName: "pinOverrideKeypad"
            keyName: "pinOverrideKey_"
            enabled: !override.submitting
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            onKeyPressed: (value) => override.pressKey(value)
        }
        AppButton {
            objectName: "pinOverrideCancel"
            text: "Cancel"
            outlined: false
            focusPolicy: Qt.TabFocus
            Layout.alignment: Qt.AlignRight
            onClicked: dialog.close()
        }
    }
}
