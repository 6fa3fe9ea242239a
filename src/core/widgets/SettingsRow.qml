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

    // A Column, not a layout: wrapped texts get their height from the width they are given,
    // which a nested layout picked up one pass late and left the row's other items stale.
    Column {
        id: texts

        spacing: 2
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        Layout.alignment: Qt.AlignVCenter

        Label {
            width: texts.width
            text: row.title
            textFormat: Text.PlainText
            font: AppTheme.smallTitleFont
            color: AppTheme.text
            wrapMode: Text.Wrap
        }
        Label {
            width: texts.width
            text: row.subtitle
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
            wrapMode: Text.Wrap
        }
    }
}
