import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vidivo

// A settings row that opens another page: the whole row is the button, a chevron at its end.
T.AbstractButton {
    id: link

    property string glyph
    property string title
    property string subtitle

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(48, row.implicitHeight + 8)
    Layout.fillWidth: true

    background: Rectangle {
        radius: 8
        color: link.pressed ? AppTheme.pressOverlay : link.hovered ? AppTheme.hoverOverlay
                                                                    : "transparent"
    }

    contentItem: SettingsRow {
        id: row

        glyph: link.glyph
        title: link.title
        subtitle: link.subtitle

        AppIcon {
            icon: "\ue5cc" // chevron_right
            size: 22
            color: AppTheme.mutedText
        }
    }

    FocusRing {
        visible: link.visualFocus
    }
}
