pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vidivo

// The best-selling items as bars in the primary colour, the value axis on the left only.
Item {
    id: chart

    required property var bars
    required property var axisLabels

    objectName: "analyticsBars"

    RowLayout {
        anchors.fill: parent
        spacing: 6

        // Value axis: labels at the top, the quarters and the base of the plot.
        Item {
            Layout.preferredWidth: 36
            Layout.fillHeight: true

            Repeater {
                model: chart.axisLabels

                Text {
                    id: tick

                    required property int index
                    required property string modelData

                    anchors.right: parent.right
                    y: (plot.height - labelRow.height) * tick.index / 4 - height / 2
                    text: tick.modelData
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                }
            }
        }

        ColumnLayout {
            id: plot

            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 4

            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Layout.fillHeight: true

                Repeater {
                    model: chart.bars

                    Item {
                        id: slot

                        required property string name
                        required property real fraction

                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        Rectangle {
                            objectName: "analyticsBar_" + slot.name
                            anchors.bottom: parent.bottom
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(22, parent.width)
                            height: parent.height * slot.fraction
                            radius: 4
                            color: AppTheme.primary
                        }
                    }
                }
            }

            RowLayout {
                id: labelRow

                spacing: 8
                Layout.fillWidth: true

                Repeater {
                    model: chart.bars

                    Text {
                        id: barLabel

                        required property string name
                        required property string label

                        objectName: "analyticsBarLabel_" + barLabel.name
                        text: barLabel.label
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        font: AppTheme.secondaryFont
                        color: AppTheme.mutedText
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                    }
                }
            }
        }
    }
}
