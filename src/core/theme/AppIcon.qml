import QtQuick
import Vidivo

// One glyph of the icon font, `size` pixels high.
Text {
    property string icon
    property int size: 20

    text: icon
    textFormat: Text.PlainText
    font.family: AppTheme.iconFontFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.NativeRendering
    color: AppTheme.text
}
