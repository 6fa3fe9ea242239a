pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vidivo

// The 3-column PIN keypad: 1-9, then C, 0 and backspace. Emits the key's value.
GridLayout {
    id: pad

    signal keyPressed(string value)

    // Keys are found as <keyName><value>; a second keypad in the window needs its own name.
    property string keyName: "pinKey_"

    columns: 3
    rowSpacing: 10
    columnSpacing: 10

    Repeater {
        model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "C", "0", "back"]

        delegate: PinKey {
            required property string modelData

            objectName: pad.keyName + modelData
            value: modelData
            glyph: modelData === "back" ? "\ue14a" : ""
            text: modelData === "back" ? "Backspace" : modelData
            destructive: modelData === "C"
            Layout.fillWidth: true
            Layout.preferredWidth: 72
            Layout.maximumWidth: 96
            Layout.preferredHeight: 56
            onClicked: pad.keyPressed(value)
        }
    }
}
