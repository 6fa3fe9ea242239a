import QtQuick
import QtQuick.Controls.Material

// The customer display's root view, in the stock dark theme.
ApplicationWindow {
    id: root

    objectName: "customerDisplayWindow"
    title: "Customer Display"
    width: 1024
    height: 768
    visible: true

    Material.theme: Material.Dark

    Behavior on color {
        ColorAnimation {
            duration: 200
            easing.type: Easing.Linear
        }
    }

    Item {
        id: page

        objectName: "customerDisplayPage"
        anchors.fill: parent
    }
}
