import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// One settings row: icon, title and description on the left, the row's control on the right
// (the children given where it is used, laid out in a row at the right end). Narrow windows wrap
// the texts rather than cutting them.
//
// Anchors, not a layout: wrapped texts get their height from the width they are given, which
// nested layouts picked up a pass late, leaving the icon or the control where an earlier,
// taller row had put them (drawn over the next row, or off centre).
Item {
    id: row

    property string glyph
    property string title
    property string subtitle
    default property alias content: control.data

    implicitHeight: Math.max(40, texts.implicitHeight, control.implicitHeight)
    implicitWidth: 40 + 16 + Math.max(texts.implicitWidth, 120) + 16 + control.implicitWidth
    Layout.fillWidth: true

    AppIcon {
        id: icon

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        icon: row.glyph
        size: 22
        color: AppTheme.primary
    }

    Column {
        id: texts

        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.right: control.left
        anchors.rightMargin: control.implicitWidth > 0 ? 16 : 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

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

    RowLayout {
        id: control

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
}
