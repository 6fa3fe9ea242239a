import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// A label on the left and its amount on the right; `tint` colours both.
RowLayout {
    id: row

    property string label
    property string amount
    property int textSize: 16
    property color tint: "transparent"
    readonly property bool tinted: row.tint.a > 0

    spacing: 8

    Label {
        objectName: row.objectName + "Label"
        text: row.label
        textFormat: Text.PlainText
        font.pixelSize: row.textSize
        font.bold: row.tinted
        color: row.tinted ? row.tint : Material.foreground
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        objectName: row.objectName + "Amount"
        text: row.amount
        textFormat: Text.PlainText
        font.pixelSize: row.textSize
        font.bold: true
        color: row.tinted ? row.tint : Material.foreground
        // The amount is never squeezed; a long promotion name wraps instead.
        Layout.minimumWidth: implicitWidth
    }
}
