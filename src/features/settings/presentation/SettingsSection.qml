import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// One section of the settings page: the small capitalised heading in the primary colour and,
// below it, a card holding the section's controls (or, with `carded` off, the controls alone:
// parts that draw their own card).
ColumnLayout {
    id: section

    property string heading
    property bool carded: true
    default property alias content: body.data

    spacing: 8
    Layout.fillWidth: true

    Label {
        visible: section.heading !== ""
        text: section.heading
        textFormat: Text.PlainText
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        font.weight: Font.Bold
        font.letterSpacing: 1
        color: AppTheme.primary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: 8
    }

    Rectangle {
        color: section.carded ? AppTheme.surface : "transparent"
        radius: AppTheme.cardRadius
        border.width: section.carded ? AppTheme.outlineWidth : 0
        border.color: AppTheme.outline
        implicitHeight: body.implicitHeight + (section.carded ? 40 : 0)
        Layout.fillWidth: true

        ColumnLayout {
            id: body

            x: section.carded ? 20 : 0
            y: section.carded ? 20 : 0
            width: parent.width - 2 * x
            spacing: 14
        }
    }
}
