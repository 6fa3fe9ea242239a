import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// The change-PIN dialog: one masked field of the workspace's PIN length, Cancel and Save PIN.
// Centred in the window's overlay; open() shows it.
Dialog {
    id: dialog

    objectName: "changePinDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, dialog.parent ? dialog.parent.width - 32 : 440)
    modal: true
    padding: 24
    topPadding: 8
    // While the request runs the dialog stays as it is.
    closePolicy: form.pinChange.working ? Popup.NoAutoClose : Popup.CloseOnEscape
    font: AppTheme.bodyFont

    ChangePinController {
        id: form

        onSaved: dialog.close()
    }

    onAboutToShow: {
        form.begin()
        pinField.clear()
    }
    onOpened: pinField.forceActiveFocus()
    onClosed: pinField.clear()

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
        objectName: "changePinTitle"
        text: "Change Personal PIN"
        textFormat: Text.PlainText
        font: AppTheme.mediumTitleFont
        color: AppTheme.text
        padding: 24
        bottomPadding: 8
        wrapMode: Text.Wrap
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        Label {
            objectName: "changePinPrompt"
            text: form.prompt
            textFormat: Text.PlainText
            font: AppTheme.bodyFont
            color: AppTheme.mutedText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Label {
            text: "New Numeric PIN"
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
            Layout.topMargin: 4
        }
        TextField {
            id: pinField

            objectName: "changePinInput"
            echoMode: TextInput.Password
            passwordCharacter: "\u2022"
            maximumLength: form.pinLength
            validator: RegularExpressionValidator {
                regularExpression: /[0-9]*/
            }
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            font.family: AppTheme.fontFamily
            font.pixelSize: 18
            font.letterSpacing: 4
            color: AppTheme.text
            leftPadding: 14
            rightPadding: 14
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            Accessible.name: "New Numeric PIN"
            onAccepted: form.save(text)

            background: Rectangle {
                radius: 8
                color: "transparent"
                border.width: AppTheme.outlineWidth
                border.color: pinField.activeFocus ? AppTheme.primary : AppTheme.outline

                FocusRing {
                    radius: 10
                    visible: pinField.activeFocus
                }
            }
        }
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "changePinCancel"
            text: "Cancel"
            outlined: false
            // A click leaves the keyboard in the field, so typing goes on after a refusal.
            focusPolicy: Qt.TabFocus
            enabled: !form.pinChange.working
            Layout.bottomMargin: 24
            onClicked: dialog.close()
        }
        AppButton {
            objectName: "changePinSave"
            text: "Save PIN"
            filled: true
            focusPolicy: Qt.TabFocus
            enabled: !form.pinChange.working
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            onClicked: form.save(pinField.text)

            BusyIndicator {
                objectName: "changePinProgress"
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: form.pinChange.working
                running: visible
                Material.accent: AppTheme.onPrimary
            }
        }
    }
}
