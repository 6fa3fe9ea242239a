import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// One figure of the dashboard: icon, caption and a large value; the row gives each the same
// width.
AppCard {
    id: card

    property string glyph
    property string caption
    property string value

    implicitHeight: column.implicitHeight + 24
    Layout.fillWidth: true
    Layout.preferredWidth: 1

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 6

        AppIcon {
            icon: card.glyph
            size: 22
            color: AppTheme.primary
            Layout.alignment: Qt.AlignLeft
        }
        Label {
            text: card.caption
            textFormat: Text.PlainText
            font: AppTheme.secondaryFont
            color: AppTheme.mutedText
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            objectName: card.objectName + "Value"
            text: card.value
            textFormat: Text.PlainText
            font: AppTheme.largeTitleFont
            color: AppTheme.text
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
