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

        // The program's icon (see the sign-in card).
        Image {
            objectName: "titleStripIcon"
            source: "qrc:/branding/app-icon-18.png"
            asynchronous: true
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
        }
        Text {
            text: strip.title
            textFormat: Text.PlainText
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
