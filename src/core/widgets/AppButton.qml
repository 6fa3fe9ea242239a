import QtQuick
import QtQuick.Controls.Material
import Vidivo

// A 44 px button in the theme's colours: filled with the primary colour, outlined, or text only.
Button {
    id: control

    property bool filled: false
    property bool outlined: !filled
    // An icon glyph before the text; none when empty.
    property string glyph
    readonly property real glyphSpace: glyph !== "" ? 26 : 0
    readonly property color textColor: filled ? AppTheme.onPrimary : AppTheme.primary

    implicitHeight: 44
    leftPadding: 20
    rightPadding: 20
    topInset: 0
    bottomInset: 0
    font: AppTheme.smallTitleFont
    opacity: enabled ? 1 : 0.5

    TextMetrics {
        id: labelMetrics

        font: control.font
        text: control.text
    }

    contentItem: Item {
        implicitWidth: control.glyphSpace + labelMetrics.advanceWidth
        implicitHeight: Math.ceil(labelMetrics.height)

        Row {
            anchors.centerIn: parent
            height: parent.height
            spacing: 8

            AppIcon {
                visible: control.glyph !== ""
                icon: control.glyph
                size: 18
                height: parent.height
                color: control.textColor
            }
            Label {
                width: Math.min(implicitWidth, control.availableWidth - control.glyphSpace)
                height: parent.height
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                color: control.textColor
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }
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
