import QtQuick
import QtQuick.Controls.Material
import Vidivo

// Asks before signing out the other application that holds this operator's session.
Dialog {
    id: dialog

    property alias text: question.text

    objectName: "takeoverDialog"
    title: "Switch active application?"
    modal: true
    anchors.centerIn: parent
    width: Math.min(460, parent.width - 40)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Label {
        id: question

        objectName: "takeoverQuestion"
        // The server's refusal: never read as markup.
        textFormat: Text.PlainText
        width: parent.width
        wrapMode: Text.Wrap
        color: AppTheme.text
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            objectName: "takeoverCancel"
            font.capitalization: Font.MixedCase
            text: "Cancel"
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "takeoverConfirm"
            font.capitalization: Font.MixedCase
            text: "Sign out other app"
            onClicked: dialog.accept()
        }
    }
}
