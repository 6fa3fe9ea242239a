import QtQuick
import QtQuick.Controls
import Vidivo

// The floating bar at the bottom of the window that shows MessageBar's current message.
Item {
    id: host

    objectName: "messageBarHost"
    anchors.fill: parent
    z: 1000

    Rectangle {
        id: bar

        objectName: "messageBar"
        readonly property bool error: MessageBar.isError

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: MessageBar.shown ? 24 : -height
        width: Math.min(parent.width - 32, Math.max(320, label.implicitWidth + 48))
        height: Math.max(48, label.implicitHeight + 24)
        radius: 8
        visible: opacity > 0
        opacity: MessageBar.shown ? 1 : 0
        color: error ? AppTheme.destructive : AppTheme.dark ? "#E2E8F0" : "#1E293B"

        Behavior on opacity { NumberAnimation { duration: 150 } }

        Label {
            id: label

            objectName: "messageBarText"
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            text: MessageBar.text
            font: AppTheme.bodyFont
            color: bar.error ? "#FFFFFF" : AppTheme.dark ? "#0F172A" : "#F8FAFC"
        }

        TapHandler {
            onTapped: MessageBar.dismiss()
        }
    }
}
