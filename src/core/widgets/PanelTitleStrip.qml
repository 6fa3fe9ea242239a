import QtQuick
import QtQuick.Layouts
import Vidivo

// The title strip of the full-window panels (sign-in, lock): drag to move, double-click to
// maximise, and the three window buttons. Extra buttons given as children sit before them.
Item {
    id: strip

    property string title
    // objectName prefix of the window buttons: <prefix>Minimize, <prefix>Maximize, <prefix>Close.
    property string buttonNamePrefix
    default property alias actions: actionRow.data

    height: 48

    DragHandler {
        target: null
        onActiveChanged: if (active) WindowControl.startDragging()
    }
    TapHandler {
        onDoubleTapped: WindowControl.maximize()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 10
        spacing: 8

        AppIcon {
            icon: "\uf17e"
            size: 18
            color: AppTheme.primary
        }
        Text {
            text: strip.title
            font: AppTheme.secondaryFont
            color: AppTheme.text
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Row {
            id: actionRow

            spacing: 8
        }
        WindowControlBtn {
            objectName: strip.buttonNamePrefix + "Minimize"
            text: "Minimize"
            glyph: "\ue15b"
            onClicked: WindowControl.minimize()
        }
        WindowControlBtn {
            objectName: strip.buttonNamePrefix + "Maximize"
            text: "Maximize"
            glyph: "\ue3c6"
            onClicked: WindowControl.maximize()
        }
        WindowControlBtn {
            objectName: strip.buttonNamePrefix + "Close"
            text: "Close"
            glyph: "\ue5cd"
            destructive: true
            onClicked: WindowControl.close()
        }
    }
}
