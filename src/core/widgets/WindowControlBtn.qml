import QtQuick
import QtQuick.Templates as T
import Vidivo

// A small rounded window button (28 x 28, 14 px icon) for the full-screen panels.
T.AbstractButton {
    id: control

    // The icon font's code point.
    property string glyph
    property bool destructive: false

    implicitWidth: 28
    implicitHeight: 28
    focusPolicy: Qt.TabFocus
    hoverEnabled: true

    T.ToolTip.visible: control.hovered && control.text.length > 0
    T.ToolTip.delay: 600
    T.ToolTip.text: control.text // fixed text: the button names

    background: Rectangle {
        radius: 6
        color: AppTheme.windowButtonBackground

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: control.pressed ? AppTheme.pressOverlay
                                   : control.hovered ? AppTheme.hoverOverlay : "transparent"
        }

        FocusRing {
            radius: 8
            visible: control.visualFocus
        }
    }

    contentItem: AppIcon {
        icon: control.glyph
        size: 14
        color: control.destructive ? AppTheme.destructive : AppTheme.windowButtonIcon
    }
}
