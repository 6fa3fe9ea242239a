import QtQuick
import QtQuick.Controls.Material
import Vidivo

// A window button of the title bar, as high as the bar; `destructive` gives the red highlight.
AbstractButton {
    id: control

    // The icon font's code point.
    property string glyph
    property bool destructive: false

    implicitWidth: 46
    implicitHeight: 36
    focusPolicy: Qt.TabFocus
    hoverEnabled: true

    ToolTip.visible: control.hovered
    ToolTip.delay: 600
    ToolTip.text: control.text // fixed text: the button names

    background: Rectangle {
        color: control.destructive
               ? (control.pressed ? AppTheme.destructivePressed
                                  : control.hovered ? AppTheme.destructive : "transparent")
               : (control.pressed ? AppTheme.pressOverlay
                                  : control.hovered ? AppTheme.hoverOverlay : "transparent")

        FocusRing {
            anchors.margins: 2
            visible: control.visualFocus
        }
    }

    contentItem: AppIcon {
        icon: control.glyph
        size: 16
        color: control.destructive && (control.hovered || control.pressed) ? "white"
                                                                            : AppTheme.mutedText
    }
}
