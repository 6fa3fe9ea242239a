pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The open orders as tabs: a tap selects, a double-click or a long press asks for a new name,
// the close icon (only while more than one tab is open) closes, "+" holds the order and opens a
// new tab.
Rectangle {
    id: bar

    required property CartPanelController controller

    signal renameRequested(string tabId, string name)

    implicitHeight: 48
    color: AppTheme.background

    AppDivider {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 4
        spacing: 4

        ListView {
            id: tabList

            objectName: "cartTabsList"
            orientation: ListView.Horizontal
            spacing: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: bar.controller.tabs
            Layout.fillWidth: true
            Layout.fillHeight: true

            delegate: Item {
                id: tabItem

                required property int index
                required property string tabId
                required property string name
                readonly property bool selected: tabItem.tabId === bar.controller.selectedTabId

                objectName: "cartTab_" + index
                width: tabRow.implicitWidth + 24
                height: tabList.height

                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 4
                    anchors.bottomMargin: 4
                    radius: 8
                    color: tabItem.selected ? AppTheme.surface : "transparent"
                    border.width: tabItem.selected ? AppTheme.outlineWidth : 0
                    border.color: AppTheme.primaryTint24
                }

                MouseArea {
                    objectName: "cartTabArea_" + tabItem.index
                    anchors.fill: parent
                    onClicked: bar.controller.selectTab(tabItem.tabId)
                    onDoubleClicked: bar.renameRequested(tabItem.tabId, tabItem.name)
                    onPressAndHold: bar.renameRequested(tabItem.tabId, tabItem.name)
                }

                RowLayout {
                    id: tabRow

                    anchors.centerIn: parent
                    spacing: 4

                    Label {
                        objectName: "cartTabName_" + tabItem.index
                        text: tabItem.name
                        textFormat: Text.PlainText
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                        font.bold: tabItem.selected
                        color: tabItem.selected ? AppTheme.primary : AppTheme.mutedText
                        elide: Text.ElideRight
                        Layout.maximumWidth: 140
                    }
                    Item {
                        objectName: "cartTabClose_" + tabItem.index
                        visible: bar.controller.showsTabCloseIcons
                        implicitWidth: 20
                        implicitHeight: 20

                        AppIcon {
                            anchors.centerIn: parent
                            icon: "\ue5cd"
                            size: 14
                            color: AppTheme.mutedText
                        }
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -4
                            onClicked: bar.controller.closeTab(tabItem.tabId)
                        }
                    }
                }
            }
        }

        ToolButton {
            id: newTab

            objectName: "cartNewTab"
            implicitWidth: 40
            implicitHeight: 40
            Layout.alignment: Qt.AlignVCenter
            ToolTip.visible: hovered
            ToolTip.text: "New Tab (Hold Order)"
            onClicked: bar.controller.addTab()

            contentItem: AppIcon {
                icon: "\ue145"
                size: 20
                color: AppTheme.primary
            }
            background: Rectangle {
                radius: 8
                color: newTab.down ? AppTheme.primaryTint24
                                   : newTab.hovered ? AppTheme.primaryTint8 : "transparent"
                border.width: AppTheme.outlineWidth
                border.color: AppTheme.outline

                FocusRing {
                    radius: 10
                    visible: newTab.visualFocus
                }
            }
        }
    }
}
