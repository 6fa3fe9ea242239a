import QtQuick
import QtQuick.Controls.Material

// The register's root view: a frameless window around the current page.
ApplicationWindow {
    id: root

    objectName: "registerWindow"
    title: "Vidivo POS"
    width: 1280
    height: 800
    minimumWidth: 400
    minimumHeight: 500
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint

    Material.theme: Material.Dark
    Material.accent: "#6366F1"
    Material.primary: "#6366F1"
    color: "#17181F"

    Behavior on color {
        ColorAnimation {
            duration: 200
            easing.type: Easing.Linear
        }
    }

    // The page the navigation shows; empty until there is one.
    Item {
        id: page

        objectName: "registerPage"
        anchors.fill: parent
    }
}
