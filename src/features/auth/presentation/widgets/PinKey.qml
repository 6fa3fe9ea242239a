import QtQuick
import QtQuick.Controls.Material
import Vidivo

// One key of the PIN keypad: a digit, "C" (red) or the backspace glyph.
AbstractButton {
    id: key

    // What the key sends to the controller: a digit, "C" or "back".
    property string value
    property string glyph
    property bool destructive: false

    implicitWidth: 72
    implicitHeight: 56
    // Clicking leaves the keyboard focus on the screen; Tab still reaches the key.
    focusPolicy: Qt.TabFocus
    text: value

    background: Rectangle {
        radius: AppTheme.cardRadius
        color: AppTheme.background
        border.width: AppTheme.outlineWidth
        border.color: AppTheme.outline

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: key.pressed ? AppTheme.pressOverlay
                               : key.hovered ? AppTheme.hoverOverlay : "transparent"
        }

        FocusRing {
            radius: AppTheme.cardRadius + 2
            visible: key.visualFocus
        }
    }

    contentItem: Item {
        Text {
            anchors.centerIn: parent
            visible: key.glyph.length === 0
            text: key.value
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 22
            font.weight: Font.DemiBold
            color: key.destructive ? AppTheme.destructive : AppTheme.text
        }
        AppIcon {
            anchors.centerIn: parent
            visible: key.glyph.length > 0
            icon: key.glyph
            size: 22
            color: AppTheme.text
        }
    }
}
