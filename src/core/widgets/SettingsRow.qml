import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// One settings row: icon, title and description on the left, the row's control on the right
// (the children given where it is used, laid out last). Narrow windows wrap the texts rather than cutting them.
RowLayout {
    id: row

    property string glyph
    property string title
    property string subtitle

    spacing: 16
    Layout.fillWidth: true

    AppIcon {
        icon: row.glyph
        size: 22
        color: AppTheme.primary
        Layout.alignment: Qt.AlignVCenter
        Layout.preferredWidth: 40
    }

    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter

        Label {
            text: row.title
            textFormat: Text.PlainText
            font: AppTheme.smallTitleFont
            color: AppTheme.text
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            text: row.subtitle
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
