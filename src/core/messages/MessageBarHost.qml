import QtQuick
import QtQuick.Templates as T
import Vidivo

// The floating bar at the bottom of the window that shows MessageBar's current message. It takes
// no clicks: a tap meant for the cart bar or a button under a passing notice reaches them.
Item {
    id: host

    objectName: "messageBarHost"
    // In the overlay layer, so a notice about a dialog is not dimmed behind that dialog.
    parent: T.Overlay.overlay
    anchors.fill: parent
    z: 1000

    Rectangle {
        id: bar

        objectName: "messageBar"

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: MessageBar.shown ? 24 + MessageBar.bottomInset : -height
        width: Math.min(parent.width - 32, Math.max(320, label.implicitWidth + 48))
        height: Math.max(48, label.implicitHeight + 24)
        radius: 8
        visible: opacity > 0
        opacity: MessageBar.shown ? 1 : 0
        // Red for refusals and failures, green for success, amber for warnings, the primary
        // colour otherwise.
        color: MessageBar.isError ? AppTheme.destructive
             : MessageBar.isSuccess ? AppTheme.success
             : MessageBar.isWarning ? AppTheme.warning : AppTheme.primary

        Behavior on opacity { NumberAnimation { duration: 150 } }

        Text {
            id: label

            objectName: "messageBarText"
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            text: MessageBar.text
            textFormat: Text.PlainText
            font: AppTheme.bodyFont
            color: "#FFFFFF"
        }
    }
}
