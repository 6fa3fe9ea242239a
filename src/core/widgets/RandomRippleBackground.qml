pragma ComponentBehavior: Bound

import QtQuick
import Vidivo

// The animated background of the sign-in and lock screens: staggered rings in `color` that grow
// and fade.
Item {
    id: root

    property color color: AppTheme.primary
    readonly property RippleAnimator animator: animator

    clip: true

    RippleAnimator {
        id: animator

        objectName: "rippleAnimator"
        anchors.fill: parent
    }

    Repeater {
        model: animator.rings

        delegate: Rectangle {
            required property real ringLeft
            required property real ringTop
            required property real ringDiameter
            required property real ringRadius
            required property real ringOpacity
            required property bool ringShown

            x: ringLeft
            y: ringTop
            width: ringDiameter
            height: ringDiameter
            radius: ringRadius
            opacity: ringOpacity
            visible: ringShown
            color: root.color
            antialiasing: true
        }
    }
}
