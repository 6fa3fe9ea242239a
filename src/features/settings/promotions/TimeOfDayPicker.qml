import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// A time-of-day picker: an hour wheel (24-hour clock) and a minute wheel. openAt(h, m) shows
// it at that time; "OK" emits picked(hour, minute).
Dialog {
    id: picker

    property string heading
    property var hourTexts
    property var minuteTexts

    signal picked(int hour, int minute)

    function openAt(hour, minute) {
        hours.currentIndex = hour
        minutes.currentIndex = minute
        picker.open()
    }

    objectName: "timeOfDayPicker"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 16
    font: AppTheme.bodyFont

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    background: Rectangle {
        color: AppTheme.surface
        radius: AppTheme.cardRadius
        border.width: AppTheme.outlineWidth
        border.color: AppTheme.outline
    }

    header: Label {
        text: picker.heading
        textFormat: Text.PlainText
        font: AppTheme.smallTitleFont
        color: AppTheme.text
        padding: 16
        bottomPadding: 0
    }

    component Wheel: Tumbler {
        id: wheel

        implicitWidth: 72
        implicitHeight: 180
        visibleItemCount: 5

        delegate: Component {
            Label {
                required property int index
                required property string modelData

                text: modelData
                textFormat: Text.PlainText
                font: AppTheme.mediumTitleFont
                color: index === Tumbler.tumbler.currentIndex ? AppTheme.primary : AppTheme.mutedText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    RowLayout {
        spacing: 8

        Wheel {
            id: hours

            objectName: "timePickerHours"
            model: picker.hourTexts
        }
        Label {
            text: ":"
            textFormat: Text.PlainText
            font: AppTheme.largeTitleFont
            color: AppTheme.text
        }
        Wheel {
            id: minutes

            objectName: "timePickerMinutes"
            model: picker.minuteTexts
        }
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "timePickerCancel"
            text: "Cancel"
            outlined: false
            Layout.bottomMargin: 16
            onClicked: picker.close()
        }
        AppButton {
            objectName: "timePickerOk"
            text: "OK"
            filled: true
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            onClicked: {
                picker.close()
                picker.picked(hours.currentIndex, minutes.currentIndex)
            }
        }
    }
}
