import QtQuick
import Vidivo

// The keyboard focus outline drawn just outside a control.
Rectangle {
    anchors.fill: parent
    anchors.margins: -2
    color: "transparent"
    border.width: 2
    border.color: AppTheme.primary
    // Drawn with the material of the rounded rectangles: one kind fewer to prepare for a frame.
    antialiasing: true
}
