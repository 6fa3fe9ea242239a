pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The promotions section of the settings: the count, the first rules with their badges, delete
// for the store's own rules and "Add Rule" with its dialog. Its height follows its content; the
// parent gives the width.
Item {
    id: card

    // The row a delete confirmation is about.
    property int deletingRow: -1

    objectName: "promotionsCard"
    implicitHeight: content.implicitHeight

    PromotionsCardController {
        id: promos

        objectName: "promotionsCardController"
    }

    AppCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: content

        width: card.width
        spacing: 0

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Layout.margins: 16

            AppIcon {
                icon: "\uef49"
                size: 28
                color: AppTheme.primary
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                Label {
                    text: "Store Promotions"
                    textFormat: Text.PlainText
                    font: AppTheme.smallTitleFont
                    color: AppTheme.text
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "promotionsSubtitle"
                    text: promos.subtitle
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            AppButton {
                objectName: "promotionsAddRule"
                text: "Add Rule"
                glyph: "\ue145"
                implicitHeight: 36
                leftPadding: 12
                rightPadding: 12
                font: AppTheme.secondaryFont
                onClicked: createDialog.open()
            }
        }

        BusyIndicator {
            objectName: "promotionsProgress"
            visible: promos.loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 16
        }

        Repeater {
            model: promos.loading ? null : promos.rules

            delegate: Item {
                id: rule

                required property int index
                required property string id
                required property string name
                required property string badge
                required property bool local
                required property string secondLine
                required property string deleteQuestion

                objectName: "promotionRow_" + rule.id
                implicitHeight: ruleRow.implicitHeight + 20
                Layout.fillWidth: true

                AppDivider {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                }

                RowLayout {
                    id: ruleRow

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 16
                    anchors.rightMargin: 8
                    spacing: 8

                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true

                        RowLayout {
                            spacing: 8
                            Layout.fillWidth: true

                            Label {
                                objectName: "promotionName_" + rule.id
                                text: rule.name
                                textFormat: Text.PlainText
                                font.family: AppTheme.fontFamily
                                font.pixelSize: AppTheme.bodyFont.pixelSize
                                font.weight: Font.Bold
                                color: AppTheme.text
                                elide: Text.ElideRight
                                Layout.preferredWidth: implicitWidth
                                Layout.minimumWidth: 0
                            }
                            Label {
                                objectName: "promotionBadge_" + rule.id
                                text: rule.badge
                                textFormat: Text.PlainText
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 10
                                font.weight: Font.Bold
                                // Blue for the store's own rules, amber for templates.
                                color: rule.local ? "#1565C0" : "#B26A00"
                                leftPadding: 6
                                rightPadding: 6
                                topPadding: 2
                                bottomPadding: 2

                                background: Rectangle {
                                    radius: 4
                                    color: rule.local ? "#E3F2FD" : "#FFF3E0"
                                }
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                        }
                        Label {
                            objectName: "promotionLine_" + rule.id
                            text: rule.secondLine
                            textFormat: Text.PlainText
                            font: AppTheme.secondaryFont
                            color: AppTheme.mutedText
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                    ToolButton {
                        objectName: "promotionDelete_" + rule.id
                        visible: rule.local
                        focusPolicy: Qt.TabFocus
                        Accessible.name: "Delete"
                        contentItem: AppIcon {
                            icon: "\ue872"
                            size: 20
                            color: AppTheme.destructive
                        }
                        onClicked: {
                            card.deletingRow = rule.index
                            confirm.ask("Delete Promotion Rule?", rule.deleteQuestion)
                        }
                    }
                    AppIcon {
                        objectName: "promotionLock_" + rule.id
                        visible: !rule.local
                        icon: "\ue897"
                        size: 20
                        color: AppTheme.mutedText
                        Layout.preferredWidth: 48
                    }
                }
            }
        }
    }

    CreatePromotionDialog {
        id: createDialog

        onCreated: promos.reload()
    }
    ConfirmDeleteDialog {
        id: confirm

        namePrefix: "promotionConfirm"
        onConfirmed: promos.deleteRule(card.deletingRow)
    }
}
