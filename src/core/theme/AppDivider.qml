import QtQuick
import Vidivo

// A 1 px divider in the outline colour; horizontal unless `vertical` is set.
Rectangle {
    property bool vertical: false

    implicitWidth: vertical ? AppTheme.outlineWidth : 0
    implicitHeight: vertical ? 0 : AppTheme.outlineWidth
    color: AppTheme.outline
}
