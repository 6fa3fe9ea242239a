import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// A label on the left and its amount on the right, in bold; with `tint` set both take that
// colour and the label is bold too.
RowLayout {
    id: summary

    property string label
    property string amount
    property color tint: "transparent"
    property bool large: false
    readonly property bool tinted: summary.tint.a > 0

    spacing: 8

    Label {
        objectName: summary.objectName + "Label"
        text: summary.label // fixed text: the panel's own labels
        textFormat: Text.PlainText
        font.family: AppTheme.fontFamily
        font.pixelSize: summary.large ? 16 : 13
        font.bold: summary.tinted || summary.large
        color: summary.tinted ? summary.tint : AppTheme.mutedText
        Layout.fillWidth: true
    }
    Label {
        objectName: summary.objectName + "Amount"
        text: summary.amount
        textFormat: Text.PlainText
        font.family: AppTheme.fontFamily
        font.pixelSize: summary.large ? 22 : 13
        font.weight: summary.large ? Font.Black : Font.Bold
        color: summary.tinted ? summary.tint : AppTheme.text
    }
}
