import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// One payment method: filled with the primary colour while it is the chosen one.
AbstractButton {
    id: chip

    property string label
    property string glyph
    property bool selected: false

    implicitHeight: 40
    implicitWidth: 80

    background: Rectangle {
        radius: 8
        color: chip.selected ? AppTheme.primary
                             : chip.down ? AppTheme.primaryTint24
                                         : chip.hovered ? AppTheme.primaryTint8 : "transparent"
        border.width: chip.selected ? 0 : AppTheme.outlineWidth
        border.color: AppTheme.outline

        FocusRing {
            radius: 10
            visible: chip.visualFocus
        }
    }
    contentItem: RowLayout {
        spacing: 6

        Item {
            Layout.fillWidth: true
        }
        AppIcon {
            icon: chip.glyph
            size: 16
            color: chip.selected ? AppTheme.onPrimary : AppTheme.text
        }
        Label {
            text: chip.label // fixed text: the panel's own method names
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.bold: chip.selected
            color: chip.selected ? AppTheme.onPrimary : AppTheme.text
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
