import QtQuick
import QtQuick.Controls.Material
import Vidivo

// The spinner on the sign-in button while a request runs.
BusyIndicator {
    objectName: "submitProgress"
    width: 24
    height: 24
    running: Auth.isLoading
    visible: running
    Material.accent: "white"
}
