import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// One 48 px navigation row: icon and, unless collapsed, label; highlighted when selected.
AbstractButton {
    id: control

    // The icon font's code point.
    property string glyph
    property bool selected: false
    property bool collapsed: false

    implicitHeight: 48
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    leftPadding: control.collapsed ? 0 : 14
    rightPadding: control.collapsed ? 0 : 12

    ToolTip.visible: control.collapsed && control.hovered
    ToolTip.delay: 600
    ToolTip.text: control.text // fixed text: the item's own label

    background: Rectangle {
        radius: 10
        color: control.selected ? AppTheme.primaryTint8
                                : control.pressed ? AppTheme.pressOverlay
                                                  : control.hovered ? AppTheme.hoverOverlay
                                                                    : "transparent"
        border.width: control.selected ? 1 : 0
        border.color: AppTheme.primaryTint24

        FocusRing {
            radius: 12
            visible: control.visualFocus
        }
    }

    contentItem: RowLayout {
        spacing: 12

        AppIcon {
            Layout.fillWidth: control.collapsed
            Layout.preferredWidth: 24
            Layout.fillHeight: true
            icon: control.glyph
            size: 22
            color: control.selected ? AppTheme.primary : AppTheme.mutedText
        }

        Text {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !control.collapsed
            text: control.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font: control.selected ? AppTheme.smallTitleFont : AppTheme.bodyFont
            color: control.selected ? AppTheme.primary : AppTheme.text
        }
    }
}
