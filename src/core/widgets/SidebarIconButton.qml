import QtQuick
import QtQuick.Controls.Material
import Vidivo

// A 40 x 40 icon button of the sidebar with its tooltip.
AbstractButton {
    id: control

    // The icon font's code point.
    property string glyph
    property string toolTip
    // Off while something the button opened (a menu) is on screen.
    property bool toolTipEnabled: true

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.TabFocus
    hoverEnabled: true

    ToolTip.visible: control.hovered && control.toolTipEnabled
    ToolTip.delay: 600
    ToolTip.text: control.toolTip // fixed text: the callers' own labels

    background: Rectangle {
        radius: 10
        color: control.pressed ? AppTheme.pressOverlay
                               : control.hovered ? AppTheme.hoverOverlay : "transparent"

        FocusRing {
            radius: 12
            visible: control.visualFocus
        }
    }

    contentItem: AppIcon {
        icon: control.glyph
        size: 22
        color: AppTheme.mutedText
    }
}
