pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// "Add Store Promotion": the fields of a store rule, shown by type and target; "Create" sends it
// and the dialog closes with created() once the server answers 201. open() starts a fresh form.
Dialog {
    id: dialog

    readonly property CreatePromotionController controller: form

    signal created()

    objectName: "createPromotionDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(500, dialog.parent ? dialog.parent.width - 32 : 500)
    height: Math.min(implicitHeight, dialog.parent ? dialog.parent.height - 32 : implicitHeight)
    modal: true
    padding: 24
    topPadding: 8
    closePolicy: Popup.CloseOnEscape
    font: AppTheme.bodyFont

    onAboutToShow: {
        form.reset()
        nameField.text = ""
        descriptionField.text = ""
        valueField.text = ""
        targetField.text = ""
        minimumField.text = ""
        typeBox.currentIndex = form.typeIndex
        appliesToBox.currentIndex = form.appliesToIndex
        fields.contentY = 0
    }
    onOpened: nameField.forceActiveFocus()

    CreatePromotionController {
        id: form

        objectName: "createPromotionController"
        onCreated: {
            dialog.close()
            dialog.created()
        }
    }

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
        text: "Add Store Promotion"
        textFormat: Text.PlainText
        font: AppTheme.mediumTitleFont
        color: AppTheme.text
        padding: 24
        bottomPadding: 8
    }

    component FieldLabel: Label {
        textFormat: Text.PlainText
        font: AppTheme.secondaryFont
        color: AppTheme.mutedText
        Layout.topMargin: 6
    }
    component ErrorLabel: Label {
        visible: text.length > 0
        textFormat: Text.PlainText
        font: AppTheme.secondaryFont
        color: AppTheme.error
    }
    component Heading: Label {
        textFormat: Text.PlainText
        font: AppTheme.smallTitleFont
        color: AppTheme.text
        Layout.topMargin: 12
    }

    contentItem: Flickable {
        id: fields

        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            width: fields.width
            spacing: 4

            FieldLabel {
                text: "Promotion Name *"
                Layout.topMargin: 0
            }
            TextField {
                id: nameField

                objectName: "promotionName"
                placeholderText: "e.g. Happy Hour 10%, Weekend BOGO"
                Layout.fillWidth: true
                Accessible.name: "Promotion Name"
            }
            ErrorLabel {
                objectName: "promotionNameError"
                text: form.nameError
            }
            FieldLabel {
                text: "Description"
            }
            TextField {
                id: descriptionField

                objectName: "promotionDescription"
                Layout.fillWidth: true
                Accessible.name: "Description"
            }
            FieldLabel {
                text: "Promotion Type"
            }
            TextChoiceBox {
                id: typeBox

                objectName: "promotionType"
                model: form.typeLabels
                currentIndex: form.typeIndex
                Layout.fillWidth: true
                onActivated: index => form.typeIndex = index
            }
            FieldLabel {
                visible: form.valueShown
                text: form.valueLabel
            }
            TextField {
                id: valueField

                objectName: "promotionValue"
                visible: form.valueShown
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Layout.fillWidth: true
                Accessible.name: form.valueLabel
            }
            ErrorLabel {
                objectName: "promotionValueError"
                text: form.valueShown ? form.valueError : ""
            }
            FieldLabel {
                text: "Applies To"
            }
            TextChoiceBox {
                id: appliesToBox

                objectName: "promotionAppliesTo"
                model: form.appliesToLabels
                currentIndex: form.appliesToIndex
                Layout.fillWidth: true
                onActivated: index => form.appliesToIndex = index
            }
            FieldLabel {
                visible: form.targetShown
                text: form.targetLabel
            }
            TextField {
                id: targetField

                objectName: "promotionTarget"
                visible: form.targetShown
                Layout.fillWidth: true
                Accessible.name: form.targetLabel
            }
            ErrorLabel {
                objectName: "promotionTargetError"
                text: form.targetShown ? form.targetError : ""
            }
            FieldLabel {
                text: "Minimum Order Amount (Optional)"
            }
            TextField {
                id: minimumField

                objectName: "promotionMinimum"
                leftPadding: 28
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Layout.fillWidth: true
                Accessible.name: "Minimum Order Amount"

                Label {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: "$ "
                    textFormat: Text.PlainText
                    font: minimumField.font
                    color: AppTheme.mutedText
                }
            }

            Heading {
                text: "Time Restrictions (Happy Hour)"
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                AppButton {
                    objectName: "promotionStartTime"
                    text: form.startButtonText
                    glyph: "\ue8b5"
                    Layout.fillWidth: true
                    onClicked: {
                        timePicker.forStart = true
                        timePicker.heading = "Start Time"
                        timePicker.openAt(form.nowHour(), form.nowMinute())
                    }
                }
                AppButton {
                    objectName: "promotionEndTime"
                    text: form.endButtonText
                    glyph: "\ue8b5"
                    Layout.fillWidth: true
                    onClicked: {
                        timePicker.forStart = false
                        timePicker.heading = "End Time"
                        timePicker.openAt(form.nowHour(), form.nowMinute())
                    }
                }
            }
            AppButton {
                id: clearTimes

                objectName: "promotionClearTimes"
                visible: form.hasTime
                text: "Clear Time Restrictions"
                outlined: false
                contentItem: Label {
                    text: clearTimes.text
                    textFormat: Text.PlainText
                    font: clearTimes.font
                    color: AppTheme.destructive
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: form.clearTimes()
            }

            Heading {
                text: "Day Restrictions"
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true

                Repeater {
                    model: form.days

                    delegate: Button {
                        id: chip

                        required property int day
                        required property string letter
                        required property bool selected

                        objectName: "promotionDay_" + chip.day
                        width: 44
                        height: 44
                        checkable: false
                        focusPolicy: Qt.TabFocus
                        onClicked: form.toggleDay(chip.day)

                        contentItem: Label {
                            text: chip.letter
                            textFormat: Text.PlainText
                            font: AppTheme.smallTitleFont
                            color: chip.selected ? AppTheme.onPrimary : AppTheme.text
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: 22
                            color: chip.selected ? AppTheme.primary : "transparent"
                            border.width: AppTheme.outlineWidth
                            border.color: chip.selected ? AppTheme.primary : AppTheme.outline
                        }
                    }
                }
            }
        }
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "promotionCancel"
            text: "Cancel"
            outlined: false
            enabled: !form.creating.working
            Layout.bottomMargin: 24
            onClicked: dialog.close()
        }
        AppButton {
            id: createButton

            objectName: "promotionCreate"
            text: form.creating.working ? "" : "Create"
            filled: true
            enabled: !form.creating.working
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            Layout.preferredWidth: 112
            onClicked: form.create(nameField.text, descriptionField.text, valueField.text,
                                   targetField.text, minimumField.text)

            BusyIndicator {
                objectName: "promotionCreateSpinner"
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: form.creating.working
                running: visible
            }
        }
    }

    TimeOfDayPicker {
        id: timePicker

        property bool forStart: true

        hourTexts: form.hourTexts
        minuteTexts: form.minuteTexts
        onPicked: (hour, minute) => {
            if (timePicker.forStart)
                form.setStartTime(hour, minute)
            else
                form.setEndTime(hour, minute)
        }
    }
}
