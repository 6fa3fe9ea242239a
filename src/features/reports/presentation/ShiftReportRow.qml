import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The settings screen's "Last Shift Report" row. A tap asks for the report of the shift closed
// last on this terminal (openReport) or, without one, says that none was closed.
ItemDelegate {
    id: row

    signal openReport(string shiftId)

    objectName: "shiftReportRow"
    implicitWidth: 480
    padding: 12
    horizontalPadding: 16
    font: AppTheme.bodyFont

    ShiftReportRowController {
        id: lastReport

        objectName: "shiftReportRowController"
        onOpenReport: shiftId => row.openReport(shiftId)
    }

    onClicked: lastReport.activate()

    background: AppCard {
        color: row.down ? AppTheme.primaryTint12 : row.hovered ? AppTheme.primaryTint8
                                                              : AppTheme.surface

        FocusRing {
            radius: AppTheme.cardRadius + 2
            visible: row.visualFocus
        }
    }

    contentItem: RowLayout {
        spacing: 8

        SettingsRow {
            glyph: "\uef6e"
            title: "Last Shift Report"
            subtitle: lastReport.subtitle
        }
        AppIcon {
            icon: "\ue5cc"
            size: 22
            color: AppTheme.mutedText
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
