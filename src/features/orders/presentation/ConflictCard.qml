import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// An inventory conflict on a sale uploaded after working offline, with its acknowledgement.
Rectangle {
    id: card

    property string text
    property bool busy: false
    signal acknowledged()

    objectName: "conflictCard"
    implicitHeight: column.implicitHeight + 24
    radius: 10
    color: Qt.rgba(AppTheme.error.r, AppTheme.error.g, AppTheme.error.b, 0.06)
    border.width: 1.5
    border.color: AppTheme.error

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            AppIcon {
                icon: "\ue002" // warning
                size: 22
                color: AppTheme.error
            }
            Label {
                text: "Inventory Sync Conflict Detected"
                textFormat: Text.PlainText
                font: AppTheme.smallTitleFont
                color: AppTheme.error
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        Label {
            objectName: "conflictText"
            text: card.text
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.text
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "conflictAcknowledge"
            text: "Acknowledge & Overwrite"
            filled: true
            enabled: !card.busy
            Layout.alignment: Qt.AlignRight
            onClicked: card.acknowledged()
        }
    }
}
