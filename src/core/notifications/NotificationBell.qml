import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Vidivo

// The title bar's bell: the unread count of the last inbox list as a badge, and the
// notification center on a click.
T.AbstractButton {
    id: bell

    readonly property NotificationCenterDialog center: centerDialog

    objectName: "notificationBell"
    implicitWidth: 36
    implicitHeight: 36
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    text: "Notifications"

    ToolTip.visible: bell.hovered
    ToolTip.delay: 600
    ToolTip.text: bell.text // fixed text: the button's name

    onClicked: centerDialog.open()

    background: Rectangle {
        color: bell.pressed ? AppTheme.pressOverlay
                            : bell.hovered ? AppTheme.hoverOverlay : "transparent"

        FocusRing {
            anchors.margins: 2
            visible: bell.visualFocus
        }
    }

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            icon: "\ue7f4"
            size: 18
            color: AppTheme.mutedText
        }

        Rectangle {
            objectName: "notificationBadge"
            visible: NotificationInbox.badgeText.length > 0
            x: parent.width / 2 + 1
            y: 4
            width: Math.max(14, badgeLabel.implicitWidth + 6)
            height: 14
            radius: 7
            color: AppTheme.error

            Text {
                id: badgeLabel

                objectName: "notificationBadgeText"
                anchors.centerIn: parent
                text: NotificationInbox.badgeText
                textFormat: Text.PlainText
                font.family: AppTheme.fontFamily
                font.pixelSize: 9
                font.weight: Font.Bold
                color: AppTheme.onError
            }
        }
    }

    NotificationCenterDialog {
        id: centerDialog
    }
}
