import QtQuick
import QtQuick.Controls.Material
import Vidivo

// The customer display's root view, in the stock dark theme.
ApplicationWindow {
    id: root

    objectName: "customerDisplayWindow"
    title: "Customer Display"
    width: 800
    height: 600
    visible: true

    Material.theme: Material.Dark
    Material.accent: Material.LightBlue

    Behavior on color {
        ColorAnimation {
            duration: 200
            easing.type: Easing.Linear
        }
    }

    CustomerDisplayScreen {
        objectName: "customerDisplayPage"
        anchors.fill: parent
        hostWindow: root
    }
}
