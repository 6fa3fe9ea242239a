import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// The update offer. Shown while UpdateGate.dialogOpen; a required update has no "Later" and
// ignores Escape and clicks outside, as does any offer while its download runs.
Dialog {
    id: dialog

    objectName: "updateDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(488, dialog.parent ? dialog.parent.width - 32 : 488)
    modal: true
    padding: 24
    topPadding: 8
    font: AppTheme.bodyFont
    visible: true
    closePolicy: UpdateGate.canPostpone ? T.Popup.CloseOnEscape + T.Popup.CloseOnPressOutside
                                        : T.Popup.NoAutoClose
    // A close the gate refuses (it never should) shows the dialog again.
    onClosed: {
        if (UpdateGate.dialogOpen && !UpdateGate.postpone())
            dialog.open()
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
        objectName: "updateDialogTitle"
        text: UpdateGate.title
        textFormat: Text.PlainText
        font: AppTheme.mediumTitleFont
        color: AppTheme.text
        padding: 24
        bottomPadding: 8
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        Label {
            objectName: "updateVersionText"
            text: UpdateGate.versionText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.text
            Layout.fillWidth: true
        }
        Label {
            objectName: "updateReleaseNotes"
            visible: UpdateGate.releaseNotes.length > 0
            text: UpdateGate.releaseNotes
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.mutedText
            Layout.fillWidth: true
            Layout.maximumHeight: 240
            clip: true
        }
        ProgressBar {
            objectName: "updateProgress"
            visible: UpdateGate.downloading
            from: 0
            to: 1
            value: UpdateGate.progress
            Layout.fillWidth: true
        }
        Label {
            objectName: "updateErrorText"
            visible: UpdateGate.errorText.length > 0
            text: UpdateGate.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.error
            Layout.fillWidth: true
        }
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "updateLaterButton"
            visible: UpdateGate.canPostpone
            text: "Later"
            outlined: false
            Layout.bottomMargin: 24
            onClicked: UpdateGate.postpone()
        }
        AppButton {
            objectName: "updateInstallButton"
            text: UpdateGate.downloading ? "Downloading…" : "Download and install"
            enabled: !UpdateGate.downloading
            filled: true
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            onClicked: UpdateGate.install()
        }
    }
}
