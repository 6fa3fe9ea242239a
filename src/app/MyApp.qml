import QtQuick
import QtQuick.Templates as T
import Vidivo

// The register's root view: a frameless window around the current page.
//
// This file and the sign-in page use the controls' templates only: importing the style loads
// its plugins and makes every control build the style's parts, a large share of the first
// frame. The style's colours for the window come with `windowStyle`, made by prepareStyle():
// start-up calls it after the first frame, and preparePage() before a page that uses the style.
// Controls made before it follow it as soon as it exists.
T.ApplicationWindow {
    id: root

    // The lock page's and the shell's components, each made from its file the first time its
    // path is shown: the sign-in page's first frame does not wait for their types to load.
    property Component lockPage: null
    property Component shellPage: null
    property QtObject windowStyle: null
    readonly property bool showingLock: Router.currentPath === "/lock"
    readonly property bool showingShell: Router.currentPath !== "/login" && !showingLock

    function prepareStyle() {
        if (!windowStyle)
            windowStyle = Qt.createComponent("WindowStyle.qml").createObject(root, { window: root })
    }

    function preparePage() {
        if (showingLock || showingShell)
            prepareStyle()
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
    // Start-up sizes the window to its screen, then shows it.
    // Disjoint bits: + is |, and the QML compiler turns + (not |) into native code.
    flags: Qt.Window + Qt.FramelessWindowHint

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
