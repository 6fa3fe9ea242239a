import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// A labelled text field of the settings page: label above, icon before the field, an optional
// line below it and an optional suffix inside the field's right end. A Column, not a layout:
// the wrapped label's height follows its width at once (a nested layout picked it up a pass late
// and drew the next field over this one).
Column {
    id: field

    property string label
    property string glyph
    property string hint
    property string helper
    property string suffix
    property alias text: input.text
    property alias input: input
    property bool secret: false
    property bool locked: false

    signal edited()
    signal committed()

    spacing: 4
    Layout.fillWidth: true

    Label {
        width: field.width
        text: field.label
        textFormat: Text.PlainText
        font: AppTheme.smallTitleFont
        color: AppTheme.text
        wrapMode: Text.Wrap
    }

    RowLayout {
        width: field.width
        spacing: 10

        AppIcon {
            visible: field.glyph !== ""
            icon: field.glyph
            size: 20
            color: AppTheme.mutedText
        }

        TextField {
            id: input

            objectName: field.objectName + "Input"
            enabled: !field.locked
            placeholderText: field.hint // fixed text: the page's own hints
            echoMode: field.secret ? TextInput.Password : TextInput.Normal
            // No suggestions, no auto-capitals; a secret is not kept by the input method.
            inputMethodHints: field.secret ? Qt.ImhSensitiveData + Qt.ImhNoPredictiveText
                                               + Qt.ImhNoAutoUppercase
                                           : Qt.ImhNone
            font: AppTheme.bodyFont
            rightPadding: suffixLabel.visible ? suffixLabel.implicitWidth + 16 : 12
            Layout.fillWidth: true
            onTextEdited: field.edited()
            onEditingFinished: field.committed()

            Label {
                id: suffixLabel

                visible: field.suffix !== ""
                text: field.suffix
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.mutedText
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Label {
        objectName: field.objectName + "Helper"
        visible: field.helper !== ""
        text: field.helper
        textFormat: Text.PlainText
        font: AppTheme.secondaryFont
        color: AppTheme.mutedText
        wrapMode: Text.Wrap
        x: field.glyph !== "" ? 30 : 0
        width: field.width - x
    }
}
