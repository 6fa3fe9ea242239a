import QtQuick
import QtQuick.Controls.Material
import Vidivo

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

    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.primary
    Material.primary: AppTheme.primary
    Material.background: AppTheme.surface
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyFont

    Component {
        id: loginPage

        LoginScreen {}
    }

    Component {
        id: lockPage

        PinLockScreen {
            objectName: "lockPage"
        }
    }

    Component {
        id: shellPage

        ResponsiveLayout {
            objectName: "registerShell"
            items: Routes.shellItems
            currentPath: Router.currentPath
            page: Component {
                Item {
                    objectName: "emptyPage"
                }
            }
            online: Online.value
            onNavigate: (path) => Router.navigate(path)
            onLockRequested: Auth.lockRegister()
            onLogoutRequested: Auth.submitLogout()
        }
    }

    // The same component while the path stays in one place (login, lock or the shell), so a
    // guard answer that keeps the page does not rebuild it.
    Loader {
        id: page

        objectName: "pageLoader"
        anchors.fill: parent
        focus: true
        sourceComponent: Router.currentPath === "/login" ? loginPage
                       : Router.currentPath === "/lock" ? lockPage
                       : shellPage
    }

    MessageBarHost {}
}
