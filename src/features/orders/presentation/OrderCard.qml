import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// One sale of the history list: receipt and total, units, order type and time.
Rectangle {
    id: card

    required property string titleText
    required property string totalText
    required property string summaryText
    required property string timeText
    property bool selected: false

    signal tapped()

    objectName: "orderCard_" + card.titleText
    implicitHeight: column.implicitHeight + 24
    radius: 10
    color: card.selected ? AppTheme.primaryTint12 : AppTheme.surface
    border.width: card.selected ? 2 : AppTheme.outlineWidth
    border.color: card.selected ? AppTheme.primary : AppTheme.outline

    TapHandler {
        onTapped: card.tapped()
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 12
        spacing: 6

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Label {
                text: card.titleText
                textFormat: Text.PlainText
                font: AppTheme.smallTitleFont
                color: AppTheme.text
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                text: card.totalText
                textFormat: Text.PlainText
                font: AppTheme.smallTitleFont
                color: AppTheme.primary
            }
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Label {
                text: card.summaryText
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.mutedText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                text: card.timeText
                textFormat: Text.PlainText
                font: AppTheme.secondaryFont
                color: AppTheme.mutedText
            }
        }
    }
}
