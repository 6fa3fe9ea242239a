pragma ComponentBehavior: Bound

import QtQuick
import Vidivo

// One dot per PIN digit; the first `filled` dots are filled.
Row {
    id: dots

    property int count: 4
    property int filled: 0
    // Dots are found as <dotName><index>; a second set of dots in the window needs its own name.
    property string dotName: "pinDot_"

    spacing: 14

    Repeater {
        model: dots.count

        delegate: Rectangle {
            required property int index
            readonly property bool isFilled: index < dots.filled

            objectName: dots.dotName + index
            width: 16
            height: 16
            radius: 8
            color: isFilled ? AppTheme.primary : "transparent"
            border.width: 2
            border.color: isFilled ? AppTheme.primary : AppTheme.outline
        }
    }
}
