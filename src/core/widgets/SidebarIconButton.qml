import QtQuick
import QtQuick.Controls
import Vidivo

// A 40 x 40 icon button of the sidebar with its tooltip.
AbstractButton {
    id: control

    property string icon
    property string toolTip

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.TabFocus
    hoverEnabled: true

    ToolTip.visible: control.hovered
    ToolTip.delay: 600
    ToolTip.text: control.toolTip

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
        icon: control.icon
        size: 22
        color: AppTheme.mutedText
    }
}
