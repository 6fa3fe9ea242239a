import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// Below the header: "Add Customer / Member", or the attached customer with a detach icon.
Item {
    id: line

    required property CartPanelController controller

    signal customerPickerRequested()

    implicitHeight: 44

    AbstractButton {
        id: addButton

        objectName: "cartAddCustomer"
        visible: !line.controller.hasCustomer
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: 40
        leftPadding: 8
        rightPadding: 12
        onClicked: line.customerPickerRequested()

        background: Rectangle {
            radius: 8
            color: addButton.down ? AppTheme.primaryTint24
                                  : addButton.hovered ? AppTheme.primaryTint8 : "transparent"

            FocusRing {
                radius: 10
                visible: addButton.visualFocus
            }
        }
        contentItem: RowLayout {
            spacing: 6

            AppIcon {
                icon: "\ue7fe"
                size: 18
                color: AppTheme.primary
            }
            Label {
                text: "Add Customer / Member"
                textFormat: Text.PlainText
                font: AppTheme.smallTitleFont
                color: AppTheme.primary
            }
        }
    }

    Rectangle {
        objectName: "cartCustomerLine"
        visible: line.controller.hasCustomer
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        radius: 8
        color: AppTheme.primaryTint8

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 2
            spacing: 8

            AppIcon {
                icon: "\ue7fd"
                size: 18
                color: AppTheme.primary
            }
            Row {
                spacing: 0
                clip: true
                Layout.fillWidth: true

                Label {
                    id: nameLabel

                    objectName: "cartCustomerLineName"
                    text: line.controller.customerName
                    textFormat: Text.PlainText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                    color: AppTheme.text
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, parent.width - memberLabel.implicitWidth)
                }
                Label {
                    id: memberLabel

                    text: " (Member)"
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                    anchors.baseline: nameLabel.baseline
                }
            }
            ToolButton {
                objectName: "cartCustomerLineDetach"
                implicitWidth: 40
                implicitHeight: 40
                onClicked: line.controller.detachCustomer()

                contentItem: AppIcon {
                    icon: "\ue5c9"
                    size: 18
                    color: AppTheme.destructive
                }
            }
        }
    }
}
