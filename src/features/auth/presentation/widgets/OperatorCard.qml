import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// One operator of the lock screen's grid: badge letter, name (one line) and role.
AbstractButton {
    id: card

    property string name
    property string role
    property string badge
    property bool selected: false

    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    text: name

    background: Rectangle {
        radius: AppTheme.cardRadius
        color: card.selected ? AppTheme.primaryTint12 : AppTheme.surface
        border.width: card.selected ? 2 : AppTheme.outlineWidth
        border.color: card.selected ? AppTheme.primary : AppTheme.outline

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: card.pressed ? AppTheme.pressOverlay
                                : card.hovered ? AppTheme.hoverOverlay : "transparent"
        }

        FocusRing {
            radius: AppTheme.cardRadius + 2
            visible: card.visualFocus
        }
    }

    contentItem: ColumnLayout {
        spacing: 6

        Rectangle {
            width: 48
            height: 48
            radius: 24
            color: card.selected ? AppTheme.primary : AppTheme.primaryTint24
            Layout.alignment: Qt.AlignHCenter

            Text {
                anchors.centerIn: parent
                text: card.badge
                textFormat: Text.PlainText
                font: AppTheme.mediumTitleFont
                color: card.selected ? AppTheme.onPrimary : AppTheme.primary
            }
        }
        Label {
            objectName: "operatorName"
            text: card.name
            textFormat: Text.PlainText
            font: AppTheme.smallTitleFont
            color: AppTheme.text
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            text: card.role
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            font.letterSpacing: 0.8
            color: AppTheme.mutedText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }
}
