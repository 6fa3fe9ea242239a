pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The shell's side navigation: header, one row per page, and the lock and more-actions footer.
Rectangle {
    id: root

    // Rows with the roles label, icon and path.
    property var itemsModel
    property bool collapsed: false
    property int selectedIndex: -1

    signal navigate(string path)
    signal toggleRequested()
    signal lockRequested()
    signal logoutRequested()

    objectName: "sidebar"
    color: AppTheme.surface
    clip: true

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 72

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 12
                spacing: 10
                visible: !root.collapsed

                Rectangle {
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    radius: 10
                    color: AppTheme.primaryTint12

                    AppIcon {
                        anchors.centerIn: parent
                        icon: "\uf1cc"
                        size: 20
                        color: AppTheme.primary
                    }
                }

                Text {
                    Layout.fillWidth: true
                    text: "Vidivo POS"
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font: AppTheme.mediumTitleFont
                    color: AppTheme.text
                }

                SidebarIconButton {
                    objectName: "sidebarCollapseButton"
                    glyph: "\ue9bd"
                    toolTip: "Collapse sidebar"
                    onClicked: root.toggleRequested()
                }
            }

            SidebarIconButton {
                objectName: "sidebarExpandButton"
                anchors.centerIn: parent
                visible: root.collapsed
                glyph: "\ue5d2"
                toolTip: "Expand sidebar"
                onClicked: root.toggleRequested()
            }
        }

        // Items
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            spacing: 4

            Repeater {
                model: root.itemsModel

                delegate: Item {
                    id: row

                    required property int index
                    required property string label
                    required property string icon
                    required property string path

                    Layout.fillWidth: true
                    implicitHeight: navItem.implicitHeight

                    SidebarNavItem {
                        id: navItem

                        objectName: "sidebarItem_" + row.path
                        anchors.fill: parent
                        text: row.label
                        glyph: row.icon
                        collapsed: root.collapsed
                        selected: row.index === root.selectedIndex
                        onClicked: root.navigate(row.path)
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        AppDivider {
            Layout.fillWidth: true
        }

        // Footer
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 4
                spacing: 2
                visible: !root.collapsed

                Text {
                    Layout.fillWidth: true
                    text: "Vidivo Store #1"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: AppTheme.smallTitleFont
                    color: AppTheme.text
                }

                Text {
                    Layout.fillWidth: true
                    text: "Terminal 01"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                }
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: footerButtons.implicitHeight

                // Side by side when expanded, stacked and centred when collapsed.
                Grid {
                    id: footerButtons

                    x: root.collapsed ? (parent.width - width) / 2 : 0
                    columns: root.collapsed ? 1 : 2
                    spacing: 8

                    SidebarIconButton {
                        objectName: "sidebarLockButton"
                        glyph: "\ue897"
                        toolTip: "Lock Register"
                        onClicked: root.lockRequested()
                    }

                    SidebarIconButton {
                        id: moreButton

                        objectName: "sidebarMoreButton"
                        glyph: "\ue5d4"
                        toolTip: "More actions"
                        toolTipEnabled: !moreMenu.visible
                        onClicked: moreMenu.open()

                        Menu {
                            id: moreMenu

                            objectName: "sidebarMoreMenu"
                            x: moreButton.width
                            y: moreButton.height - moreMenu.implicitHeight
                            margins: 8

                            MenuItem {
                                objectName: "menuSettings"
                                text: "Settings"
                                onTriggered: root.navigate("/settings")
                            }

                            MenuItem {
                                id: logoutItem

                                objectName: "menuLogout"
                                text: "Logout"
                                onTriggered: root.logoutRequested()

                                contentItem: Text {
                                    text: logoutItem.text
                                    textFormat: Text.PlainText
                                    font: AppTheme.bodyFont
                                    color: AppTheme.destructive
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
