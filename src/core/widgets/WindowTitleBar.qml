import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The frameless window's title bar: mark, name and connection dot (the drag area), a place for
// the notification bell, and the window buttons.
Rectangle {
    id: root

    // The connection flag: true, false, or undefined while not yet known.
    property var online
    // Drawn in the bell's place, left of the window buttons.
    property alias notificationBell: bellSlot.sourceComponent
    readonly property bool offline: root.online === false

    objectName: "windowTitleBar"
    implicitHeight: 36
    color: AppTheme.surface

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: dragArea

            objectName: "titleBarDragArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            DragHandler {
                target: null
                onActiveChanged: {
                    if (active)
                        WindowControl.startDragging()
                }
            }

            TapHandler {
                onDoubleTapped: WindowControl.maximize()
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                spacing: 8

                AppIcon {
                    icon: "\uf1cc"
                    size: 16
                    color: AppTheme.primary
                }

                Text {
                    text: "Vidivo POS"
                    textFormat: Text.PlainText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Bold
                    color: AppTheme.mutedText
                }

                Item {
                    id: connectionDot

                    readonly property string toolTipText: root.offline
                                                          ? "Offline (Local cache active)"
                                                          : "Online (Connected)"
                    readonly property color dotColor: root.offline ? AppTheme.offline
                                                                   : AppTheme.online

                    objectName: "connectionDot"
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20

                    ToolTip.visible: dotHover.hovered
                    ToolTip.delay: 300
                    ToolTip.text: connectionDot.toolTipText // fixed text: one of two states

                    HoverHandler {
                        id: dotHover
                    }

                    Rectangle {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        radius: 8
                        visible: root.offline
                        color: AppTheme.offlineGlow
                        opacity: 0.5
                    }

                    Rectangle {
                        anchors.centerIn: parent
                        width: 12
                        height: 12
                        radius: 6
                        visible: root.offline
                        color: AppTheme.offlineGlow
                    }

                    Rectangle {
                        anchors.centerIn: parent
                        width: 8
                        height: 8
                        radius: 4
                        color: connectionDot.dotColor
                    }
                }

                Item {
                    Layout.fillWidth: true
                }
            }
        }

        Loader {
            id: bellSlot

            objectName: "notificationBellSlot"
            Layout.preferredWidth: 36
            Layout.fillHeight: true
        }

        TitleBarButton {
            objectName: "titleBarMinimize"
            text: "Minimize"
            glyph: "\ue15b"
            onClicked: WindowControl.minimize()
        }

        TitleBarButton {
            objectName: "titleBarMaximize"
            text: "Maximize"
            glyph: "\ue3c6"
            onClicked: WindowControl.maximize()
        }

        TitleBarButton {
            objectName: "titleBarClose"
            text: "Close"
            glyph: "\ue5cd"
            destructive: true
            onClicked: WindowControl.close()
        }
    }
}
