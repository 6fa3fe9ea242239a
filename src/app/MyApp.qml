import QtQuick
import QtQuick.Templates as T
import Vidivo

// The register's root view: a frameless window around the current page.
//
// This file and the sign-in page use the controls' templates only: importing the style loads
// its plugins and makes every control build the style's parts, a large share of the first
// frame. The style's colours for the window come with `windowStyle`, made by prepareStyle()
// once the first frame is on screen, and before the first page that uses the style.
// Controls made before it follow it as soon as it exists.
T.ApplicationWindow {
    id: root

    // The page shown: the route table's component for the router's path, made from its file the
    // first time the path is shown, so the first frame waits only for the sign-in page's types.
    property Component pageComponent: null
    property QtObject windowStyle: null
    readonly property string currentPath: Router.currentPath
    readonly property bool firstFrameShown: FirstFrame.shown
    readonly property bool updateDialogOpen: UpdateGate.dialogOpen

    function prepareStyle() {
        if (!windowStyle)
            windowStyle = Qt.createComponent("WindowStyle.qml").createObject(root, { window: root })
    }

    function showPage() {
        if (Routes.usesStyle(currentPath))
            prepareStyle()
        pageComponent = Routes.windowPage(currentPath)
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

    onCurrentPathChanged: showPage()
    onFirstFrameShownChanged: prepareStyle()
    onUpdateDialogOpenChanged: {
        if (updateDialogOpen)
            prepareStyle()
    }
    Component.onCompleted: showPage()

    // The same component while the path stays in one place (login, lock or the shell), so a
    // guard answer that keeps the page does not rebuild it.
    Loader {
        id: page

        objectName: "pageLoader"
        anchors.fill: parent
        focus: true
        sourceComponent: root.pageComponent
    }

    MessageBarHost {}

    // Above every page, the lock and sign-in pages included; made only when an update is offered.
    Loader {
        objectName: "updateDialogLoader"
        active: root.updateDialogOpen
        source: "UpdateDialog.qml"
    }
}
