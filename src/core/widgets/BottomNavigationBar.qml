pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The navigation of narrow windows: one entry per page, icon above label.
Rectangle {
    id: root

    // Rows with the roles label, icon and path.
    property var itemsModel
    property int selectedIndex: 0

    signal navigate(string path)

    objectName: "bottomNavigationBar"
    implicitHeight: 64
    color: AppTheme.surface

    AppDivider {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 1
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4

        Repeater {
            model: root.itemsModel

            delegate: Item {
                id: slot

                required property int index
                required property string label
                required property string icon
                required property string path

                Layout.fillWidth: true
                Layout.fillHeight: true

                AbstractButton {
                    id: entry

                    readonly property bool selected: slot.index === root.selectedIndex

                    objectName: "bottomNavItem_" + slot.path
                    anchors.fill: parent
                    anchors.topMargin: 6
                    anchors.bottomMargin: 6
                    text: slot.label
                    focusPolicy: Qt.TabFocus
                    hoverEnabled: true
                    onClicked: root.navigate(slot.path)

                    background: Rectangle {
                        radius: 10
                        color: entry.pressed ? AppTheme.pressOverlay : entry.hovered ? AppTheme.hoverOverlay : "transparent"

                        FocusRing {
                            radius: 12
                            visible: entry.visualFocus
                        }
                    }

                    contentItem: ColumnLayout {
                        spacing: 2

                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: 56
                            Layout.preferredHeight: 26
                            radius: 13
                            color: entry.selected ? AppTheme.primaryTint12 : "transparent"

                            AppIcon {
                                anchors.centerIn: parent
                                icon: slot.icon
                                size: 20
                                color: entry.selected ? AppTheme.primary : AppTheme.mutedText
                            }
                        }

                        Text {
                            Layout.fillWidth: true
                            text: entry.text
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            font.weight: entry.selected ? Font.DemiBold : Font.Normal
                            color: entry.selected ? AppTheme.primary : AppTheme.mutedText
                        }
                    }
                }
            }
        }
    }
}
