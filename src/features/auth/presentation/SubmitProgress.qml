import QtQuick
import QtQuick.Controls.Material

// The spinner on the sign-in button while a request runs.
BusyIndicator {
    objectName: "submitProgress"
    width: 24
    height: 24
    running: true
    Material.accent: "white"
}
