import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The calibration pad: the operator scans (or types and presses Enter) into the field and the
// box below says whether the key timing would pass as a scanner burst under `thresholdMs`. It
// only reports; the slider beside it sets the threshold.
ColumnLayout {
    id: pad

    property int thresholdMs: 60

    objectName: "scannerTestPad"
    spacing: 12
    Layout.fillWidth: true

    ScannerTestPadController {
        id: padController

        objectName: "scannerTestPadController"
        thresholdMs: pad.thresholdMs
    }

    TextField {
        id: input

        objectName: "scannerTestInput"
        placeholderText: "Click here and scan a barcode to test..."
        font: AppTheme.bodyFont
        Layout.fillWidth: true
        // The field still gets every character: the pad only looks at the key-downs.
        Keys.onPressed: (event) => {
            if (padController.keyPressed(event.key, event.isAutoRepeat, input.text))
                input.clear()
            event.accepted = false
        }
    }

    Rectangle {
        objectName: "scannerTestResultBox"
        color: Qt.rgba(padController.resultColor.r, padController.resultColor.g,
                       padController.resultColor.b, 0.1)
        border.width: 1
        border.color: Qt.rgba(padController.resultColor.r, padController.resultColor.g,
                              padController.resultColor.b, 0.3)
        radius: 8
        implicitHeight: resultLabel.implicitHeight + 24
        Layout.fillWidth: true

        Label {
            id: resultLabel

            objectName: "scannerTestResult"
            x: 12
            y: 12
            width: parent.width - 24
            text: padController.resultText
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            lineHeight: 1.4
            wrapMode: Text.Wrap
            // Translucent white before the first result; on the light palette the muted text
            // colour, since white would vanish on the white card.
            color: padController.tinted ? padController.resultColor
                                        : AppTheme.dark ? Qt.rgba(1, 1, 1, 0.7) : AppTheme.mutedText
        }
    }
}
