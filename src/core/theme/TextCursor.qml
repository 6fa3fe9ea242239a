import QtQuick
import Vidivo

// The text cursor of a field: 2 px in the primary colour, blinking while the field has the focus,
// shown steadily while it moves, hidden over a selection. Antialiased, so it shares the material
// of the rounded rectangles.
Rectangle {
    id: cursor

    readonly property TextInput input: parent as TextInput

    color: AppTheme.primary
    width: 2
    antialiasing: true
    visible: input !== null && input.activeFocus && !input.readOnly
             && input.selectionStart === input.selectionEnd

    Connections {
        target: cursor.input

        function onCursorPositionChanged() {
            cursor.opacity = 1
            blink.restart()
        }
    }

    Timer {
        id: blink

        running: cursor.input !== null && cursor.input.activeFocus && !cursor.input.readOnly
                 && interval !== 0
        repeat: true
        interval: Application.styleHints.cursorFlashTime / 2
        onTriggered: cursor.opacity = cursor.opacity === 0 ? 1 : 0
        onRunningChanged: cursor.opacity = 1
    }
}
