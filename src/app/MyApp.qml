import QtQuick
import QtQuick.Controls.Material
import Vidivo

// The register's root view: a frameless window around the current page.
ApplicationWindow {
    id: root

    // Where the window is; the navigation guard takes this over once sign-in exists.
    property string currentPath: Routes.initialLocation

    objectName: "registerWindow"
    title: "Vidivo POS"
    width: 1280
    height: 800
    minimumWidth: 400
    minimumHeight: 500
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint

    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.primary
    Material.primary: AppTheme.primary
    Material.background: AppTheme.surface
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyFont

    Component {
        id: emptyPage

        Item {
            objectName: "emptyPage"
        }
    }

    ResponsiveLayout {
        id: shell

        objectName: "registerShell"
        anchors.fill: parent
        items: Routes.shellItems
        currentPath: root.currentPath
        page: emptyPage
        onNavigate: (path) => root.currentPath = path
    }
}
