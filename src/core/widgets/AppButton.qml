import QtQuick
import QtQuick.Controls.Material
import Vidivo

// A 44 px button in the theme's colours: filled with the primary colour, outlined, or text only.
Button {
    id: control

    property bool filled: false
    property bool outlined: !filled

    implicitHeight: 44
    leftPadding: 20
    rightPadding: 20
    topInset: 0
    bottomInset: 0
    font: AppTheme.smallTitleFont
    opacity: enabled ? 1 : 0.5

    contentItem: Label {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.filled ? AppTheme.onPrimary : AppTheme.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 96
        implicitHeight: 44
        radius: 8
        color: control.filled
               ? (control.down ? Qt.darker(AppTheme.primary, 1.15)
                               : control.hovered ? Qt.lighter(AppTheme.primary, 1.08) : AppTheme.primary)
               : (control.down ? AppTheme.primaryTint24
                               : control.hovered ? AppTheme.primaryTint8 : "transparent")
        border.width: control.outlined ? AppTheme.outlineWidth : 0
        border.color: AppTheme.primary

        FocusRing {
            radius: 10
            visible: control.visualFocus
        }
    }
}
