import QtQuick
import Vidivo

// A flat card: card colour, 12 px corners, 1 px outline.
Rectangle {
    color: AppTheme.surface
    radius: AppTheme.cardRadius
    border.width: AppTheme.outlineWidth
    border.color: AppTheme.outline
}
