pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// The notification center: the inbox's last list, where a tap on an unread row marks it read
// and the close button dismisses it.
Popup {
    id: dialog

    readonly property NotificationCenterController controller: center

    objectName: "notificationCenterDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(540, dialog.parent ? dialog.parent.width - 32 : 540)
    height: Math.min(580, dialog.parent ? dialog.parent.height - 32 : 580)
    modal: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font: AppTheme.bodyFont

    NotificationCenterController {
        id: center

        objectName: "notificationCenterController"
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    background: Rectangle {
        color: AppTheme.surface
        radius: AppTheme.cardRadius
        border.width: AppTheme.outlineWidth
        border.color: AppTheme.outline
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Label {
            text: "Notifications"
            textFormat: Text.PlainText
            font: AppTheme.mediumTitleFont
            color: AppTheme.text
            Layout.fillWidth: true
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "notificationProgress"
                anchors.centerIn: parent
                visible: NotificationInbox.waitingForFirstList
                running: visible
            }
            Label {
                objectName: "notificationFailure"
                anchors.centerIn: parent
                width: parent.width
                visible: NotificationInbox.failureText.length > 0
                text: NotificationInbox.failureText
                textFormat: Text.PlainText
                color: AppTheme.text
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "notificationCaughtUp"
                anchors.centerIn: parent
                visible: NotificationInbox.caughtUp
                text: "You are all caught up."
                textFormat: Text.PlainText
                color: AppTheme.mutedText
            }

            ListView {
                id: list

                objectName: "notificationList"
                anchors.fill: parent
                clip: true
                visible: NotificationInbox.failureText.length === 0
                model: NotificationInbox.model
                boundsBehavior: Flickable.StopAtBounds

                ScrollBar.vertical: ScrollBar {}

                delegate: ItemDelegate {
                    id: row

                    required property int index
                    required property string id
                    required property string title
                    required property string detail
                    required property bool unread
                    required property bool highPriority

                    objectName: "notificationRow_" + row.id
                    width: ListView.view.width
                    height: Math.max(72, rowContent.implicitHeight + 20)
                    onClicked: center.open(row.id)

                    background: Rectangle {
                        color: row.unread ? AppTheme.primaryTint8 : "transparent"

                        Rectangle {
                            anchors.fill: parent
                            color: row.pressed ? AppTheme.pressOverlay
                                               : row.hovered ? AppTheme.hoverOverlay
                                                             : "transparent"
                        }
                        AppDivider {
                            visible: row.index > 0
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                        }
                    }

                    contentItem: RowLayout {
                        id: rowContent

                        spacing: 12

                        AppIcon {
                            objectName: "notificationRowIcon_" + row.id
                            icon: row.highPriority ? "\ue645" : "\ue7f4"
                            size: 24
                            color: row.highPriority ? AppTheme.warning : AppTheme.primary
                            Layout.alignment: Qt.AlignTop
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true

                            Label {
                                objectName: "notificationRowTitle_" + row.id
                                text: row.title
                                textFormat: Text.PlainText
                                font.family: AppTheme.fontFamily
                                font.pixelSize: AppTheme.bodyFont.pixelSize
                                font.weight: row.unread ? Font.Bold : Font.Normal
                                color: AppTheme.text
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "notificationRowDetail_" + row.id
                                text: row.detail
                                textFormat: Text.PlainText
                                font: AppTheme.secondaryFont
                                color: AppTheme.mutedText
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                        ToolButton {
                            id: dismissButton

                            objectName: "notificationDismiss_" + row.id
                            focusPolicy: Qt.TabFocus
                            Layout.alignment: Qt.AlignVCenter
                            ToolTip.visible: dismissButton.hovered
                            ToolTip.delay: 600
                            ToolTip.text: "Dismiss"
                            contentItem: AppIcon {
                                icon: "\ue5cd"
                                size: 20
                                color: AppTheme.mutedText
                            }
                            onClicked: center.dismiss(row.id)
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }
            AppButton {
                objectName: "notificationCenterClose"
                text: "Close"
                outlined: false
                onClicked: dialog.close()
            }
        }
    }
}
