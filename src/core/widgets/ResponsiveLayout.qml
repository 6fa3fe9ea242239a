import QtQuick
import QtQuick.Layouts
import Vidivo

// The shell around the working pages: title bar, then the sidebar (or, on narrow windows, a
// bottom navigation bar) beside the page.
Item {
    id: root

    // The navigation entries (SidebarItem values) and the path shown now.
    property var items
    property string currentPath
    // The page to show.
    property Component page
    // The connection flag for the title bar: true, false or undefined.
    property var online
    // Drawn in the title bar's bell slot.
    property Component notificationBell
    readonly property ResponsiveLayoutController controller: layout
    // The height the bottom navigation takes from the window's foot (0 beside the sidebar):
    // floating notices keep above it, so they never cover a navigation button.
    readonly property real bottomInset: bottomBar.visible ? bottomBar.height : 0

    // Go to `path`, replacing the current location.
    signal navigate(string path)
    signal lockRequested()
    signal logoutRequested()

    objectName: "responsiveLayout"
    Component.onDestruction: MessageBar.bottomInset = 0

    Binding {
        target: MessageBar
        property: "bottomInset"
        value: root.bottomInset
    }

    ResponsiveLayoutController {
        id: layout

        availableWidth: root.width
        items: root.items
        currentPath: root.currentPath
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        WindowTitleBar {
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            online: root.online
            notificationBell: root.notificationBell
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Sidebar {
                Layout.fillHeight: true
                Layout.preferredWidth: layout.sidebarWidth
                visible: layout.sidebarVisible
                itemsModel: layout.itemsModel
                collapsed: layout.collapsed
                selectedIndex: layout.sidebarSelectedIndex
                onNavigate: (path) => root.navigate(path)
                onToggleRequested: layout.toggleCollapsed()
                onLockRequested: root.lockRequested()
                onLogoutRequested: root.logoutRequested()

                Behavior on Layout.preferredWidth {
                    enabled: layout.sidebarAnimated

                    NumberAnimation {
                        duration: 200
                    }
                }
            }

            AppDivider {
                Layout.fillHeight: true
                vertical: true
                visible: layout.sidebarVisible
            }

            Loader {
                objectName: "shellPage"
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: root.page
            }
        }

        BottomNavigationBar {
            id: bottomBar

            Layout.fillWidth: true
            Layout.preferredHeight: 64
            visible: layout.bottomBarVisible
            itemsModel: layout.itemsModel
            selectedIndex: layout.bottomBarSelectedIndex
            onNavigate: (path) => root.navigate(path)
        }
    }
}
