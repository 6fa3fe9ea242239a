pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Vidivo

// The payment split as a pie: one section per PieSlice row, labelled inside.
Item {
    id: chart

    required property var slices

    objectName: "analyticsPie"

    Item {
        id: box

        readonly property real radius: Math.min(width, height) / 2

        anchors.centerIn: parent
        width: Math.min(chart.width, chart.height)
        height: width

        Repeater {
            model: chart.slices

            Shape {
                id: section

                required property string key
                required property color color
                required property real startAngle
                required property real sweepAngle

                objectName: "analyticsPieSlice_" + section.key
                anchors.fill: parent
                // Smooth edges at any window size; the pie is small, so the buffer is too.
                layer.enabled: true
                layer.samples: 4

                ShapePath {
                    fillColor: section.color
                    strokeColor: AppTheme.surface
                    strokeWidth: 1
                    startX: box.radius
                    startY: box.radius

                    PathAngleArc {
                        centerX: box.radius
                        centerY: box.radius
                        radiusX: box.radius
                        radiusY: box.radius
                        startAngle: section.startAngle
                        sweepAngle: section.sweepAngle
                    }
                    PathLine {
                        x: box.radius
                        y: box.radius
                    }
                }
            }
        }

        Repeater {
            model: chart.slices

            Text {
                id: sliceLabel

                required property string key
                required property string label
                required property real labelX
                required property real labelY

                objectName: "analyticsPieLabel_" + sliceLabel.key
                x: box.width * sliceLabel.labelX - width / 2
                y: box.height * sliceLabel.labelY - height / 2
                text: sliceLabel.label
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Bold
                color: "white"
            }
        }
    }
}
