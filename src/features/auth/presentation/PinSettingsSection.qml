import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The PIN controls of the settings screen's security card: the operator's own PIN (opens the
// change-PIN dialog) and, for managers, the workspace's PIN length policy. The host puts it in
// its card; the heading is the host's.
ColumnLayout {
    id: section

    objectName: "pinSettingsSection"
    spacing: 12

    function openChangePin() {
        changePin.open()
    }

    PinPolicyController {
        id: policy
    }

    SettingsRow {
        objectName: "personalPinRow"
        glyph: "\ue0bc"
        title: "Personal Access PIN"
        subtitle: "Update your numeric PIN for quick register unlock"

        AppButton {
            objectName: "changePinButton"
            text: "Change PIN"
            Layout.preferredWidth: 160
            onClicked: section.openChangePin()
        }
    }

    AppDivider {
        visible: policyRow.visible
        Layout.fillWidth: true
    }

    SettingsRow {
        id: policyRow

        objectName: "pinPolicyRow"
        visible: policy.available
        glyph: "\ue32a"
        title: "Terminal PIN Length Policy"
        subtitle: "Configure the security policy for operator login PIN length"

        ComboBox {
            id: lengthBox

            objectName: "pinLengthDropDown"
            model: policy.options
            currentIndex: policy.currentIndex
            enabled: !policy.policyChange.working
            font: AppTheme.bodyFont
            topInset: 0
            bottomInset: 0
            Layout.preferredHeight: 44
            Layout.preferredWidth: 160
            background: Rectangle {
                radius: 8
                color: lengthBox.hovered ? AppTheme.primaryTint8 : "transparent"
                border.width: AppTheme.outlineWidth
                border.color: lengthBox.pressed || lengthBox.popup.visible ? AppTheme.primary
                                                                           : AppTheme.outline
            }
            popup.y: lengthBox.height + 4
            popup.background: Rectangle {
                color: AppTheme.surface
                radius: 8
                border.width: AppTheme.outlineWidth
                border.color: AppTheme.outline
            }
            delegate: ItemDelegate {
                required property int index
                required property string modelData

                objectName: "pinLengthOption" + index
                width: ListView.view ? ListView.view.width : implicitWidth
                text: modelData // fixed text: the policy's length names
                font: AppTheme.bodyFont
                highlighted: ListView.isCurrentItem
            }
            onActivated: (index) => {
                policy.choose(index)
                // A pick sets the box's own index; the shown entry follows the controller.
                currentIndex = Qt.binding(() => policy.currentIndex)
            }

            FocusRing {
                radius: 10
                visible: lengthBox.visualFocus
            }
        }
    }

    ChangePinDialog {
        id: changePin
    }
}
