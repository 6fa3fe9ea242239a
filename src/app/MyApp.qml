import QtQuick
import QtQuick.Controls.Material
import Vidivo

// The register's root view: a frameless window around the current page.
ApplicationWindow {
    id: root

    // The lock page's and the shell's components, each made from its file the first time its
    // path is shown: the sign-in page's first frame does not wait for their types to load.
    property Component lockPage: null
    property Component shellPage: null
    readonly property bool showingLock: Router.currentPath === "/lock"
    readonly property bool showingShell: Router.currentPath !== "/login" && !showingLock

    function preparePage() {
        if (showingLock && !lockPage)
            lockPage = Qt.createComponent("LockPage.qml")
        if (showingShell && !shellPage)
            shellPage = Qt.createComponent("RegisterShell.qml")
    }

    objectName: "registerWindow"
    title: "Vidivo POS"
    width: 1280
    height: 800
    minimumWidth: 400
    minimumHeight: 500
    visible: true
    // Disjoint bits: + is |, and the QML compiler turns + (not |) into native code.
    flags: Qt.Window + Qt.FramelessWindowHint

    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.primary
    Material.primary: AppTheme.primary
    Material.background: AppTheme.surface
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyFont

    onShowingLockChanged: preparePage()
    onShowingShellChanged: preparePage()
    Component.onCompleted: preparePage()

    Component {
        id: loginPage

        LoginScreen {}
    }

    // The same component while the path stays in one place (login, lock or the shell), so a
    // guard answer that keeps the page does not rebuild it.
    Loader {
        id: page

        objectName: "pageLoader"
        anchors.fill: parent
        focus: true
        sourceComponent: Router.currentPath === "/login" ? loginPage
                       : root.showingLock ? root.lockPage
                       : root.shellPage
    }

    MessageBarHost {}
}
