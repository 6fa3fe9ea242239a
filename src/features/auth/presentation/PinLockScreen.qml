pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The lock page: pick an operator on the left, type their PIN on the right (keypad or keys).
// Below 840 px of width the two columns stack, operators above the keypad, and the body scrolls.
Item {
    id: screen

    objectName: "pinLockScreen"
    readonly property PinLockController controller: lock

    focus: true
    Keys.onPressed: (event) => {
        event.accepted = lock.handleKey(event.key, event.isAutoRepeat)
    }
    Component.onCompleted: forceActiveFocus()

    PinLockController {
        id: lock

        objectName: "pinLockController"
    }

    RandomRippleBackground {
        anchors.fill: parent
    }

    PanelTitleStrip {
        id: strip

        title: "Vidivo POS"
        buttonNamePrefix: "lock"
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Flickable {
        id: body

        readonly property bool stacked: width < 840
        readonly property int margin: stacked ? 24 : 40
        readonly property real rightNeeded: Math.max(selectedView.implicitHeight,
                                                     lockedView.implicitHeight) + 2 * margin

        objectName: "lockBody"
        anchors.top: strip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: stacked ? leftColumn.implicitHeight + 2 * margin + 1 + rightNeeded
                               : Math.max(height, rightNeeded, 480)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Stacked: a chosen operator brings the keypad into view.
        Connections {
            target: lock

            function onSelectionChanged() {
                if (!body.stacked || !lock.hasSelection)
                    return
                const bottom = rightPanel.y + rightPanel.height - body.height
                if (bottom > body.contentY)
                    body.contentY = Math.min(bottom, body.contentHeight - body.height)
            }
        }

        ScrollBar.vertical: ScrollBar {
            policy: body.contentHeight > body.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        Item {
            id: leftPanel

            width: body.stacked ? body.width : Math.round(body.width * 3 / 5)
            height: body.stacked ? leftColumn.implicitHeight + 2 * body.margin : body.contentHeight

            ColumnLayout {
                id: leftColumn

                x: body.margin
                y: body.margin
                width: parent.width - 2 * body.margin
                height: body.stacked ? implicitHeight : parent.height - 2 * body.margin
                spacing: 8

                Label {
                    text: "Select Store Operator"
                    textFormat: Text.PlainText
                    font: AppTheme.largeTitleFont
                    color: AppTheme.text
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: "Tap your name to unlock this POS terminal session"
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: !body.stacked
                    Layout.topMargin: 16
                    Layout.bottomMargin: 16
                    Layout.minimumHeight: 120
                    Layout.preferredHeight: body.stacked ? grid.contentHeight : 360

                    GridView {
                        id: grid

                        objectName: "operatorGrid"
                        readonly property int columns: Math.max(1, Math.ceil(width / 180))

                        anchors.fill: parent
                        // Cells at most 180 px wide, the row filling the column.
                        cellWidth: Math.floor(width / columns)
                        cellHeight: 150
                        model: lock.operators
                        interactive: !body.stacked
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true

                        delegate: Item {
                            id: cell

                            required property string userId
                            required property string name
                            required property string role
                            required property string badge
                            required property int index

                            width: grid.cellWidth
                            height: grid.cellHeight

                            OperatorCard {
                                objectName: "operatorCard_" + cell.userId
                                anchors.fill: parent
                                anchors.margins: 6
                                name: cell.name
                                role: cell.role
                                badge: cell.badge
                                selected: cell.index === lock.selectedIndex
                                onClicked: lock.selectOperator(cell.index)
                            }
                        }
                    }

                    Label {
                        objectName: "noOperatorsText"
                        anchors.fill: parent
                        visible: !lock.hasOperators
                        text: "No store operators active. Please sync from core admin."
                        textFormat: Text.PlainText
                        font: AppTheme.bodyFont
                        color: AppTheme.error
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }

                AbstractButton {
                    id: exitButton

                    objectName: "exitToEmailLogin"
                    text: "Exit to Email Login"
                    focusPolicy: Qt.TabFocus
                    hoverEnabled: true
                    leftPadding: 20
                    rightPadding: 20
                    Layout.preferredHeight: 48
                    Layout.maximumWidth: leftColumn.width
                    onClicked: lock.exitToEmailLogin()

                    background: Rectangle {
                        radius: 8
                        color: exitButton.pressed ? AppTheme.destructivePressed
                                                  : AppTheme.destructive

                        Rectangle {
                            anchors.fill: parent
                            radius: parent.radius
                            color: exitButton.hovered && !exitButton.pressed
                                   ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                        }
                        FocusRing {
                            radius: 10
                            visible: exitButton.visualFocus
                        }
                    }
                    contentItem: RowLayout {
                        spacing: 8

                        AppIcon {
                            icon: "\ue879"
                            size: 18
                            color: "white"
                        }
                        Label {
                            text: exitButton.text
                            textFormat: Text.PlainText
                            font: AppTheme.smallTitleFont
                            color: "white"
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }

        AppDivider {
            vertical: !body.stacked
            x: body.stacked ? 0 : leftPanel.width
            y: body.stacked ? leftPanel.height : 0
            width: body.stacked ? body.width : AppTheme.outlineWidth
            height: body.stacked ? AppTheme.outlineWidth : body.contentHeight
        }

        Rectangle {
            id: rightPanel

            objectName: "keypadPanel"
            x: body.stacked ? 0 : leftPanel.width + 1
            y: body.stacked ? leftPanel.height + 1 : 0
            width: body.stacked ? body.width : body.width - leftPanel.width - 1
            height: body.stacked ? body.rightNeeded : body.contentHeight
            color: AppTheme.surface

            // No operator chosen yet.
            ColumnLayout {
                id: lockedView

                objectName: "lockedView"
                anchors.centerIn: parent
                width: parent.width - 2 * body.margin
                spacing: 16
                opacity: lock.hasSelection ? 0 : 1
                visible: !lock.hasSelection || opacity > 0

                Behavior on opacity { NumberAnimation { duration: 250 } }

                AppIcon {
                    icon: "\ue897"
                    size: 96
                    color: AppTheme.primary
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: "Terminal Locked"
                    textFormat: Text.PlainText
                    font: AppTheme.largeTitleFont
                    color: AppTheme.text
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            // The chosen operator, the dots and the keypad; side by side when stacked.
            GridLayout {
                id: selectedView

                objectName: "selectedView"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * body.margin, body.stacked ? 560 : 320)
                columns: body.stacked ? 2 : 1
                columnSpacing: 32
                rowSpacing: 24
                opacity: lock.hasSelection ? 1 : 0
                visible: lock.hasSelection || opacity > 0
                enabled: lock.hasSelection

                Behavior on opacity { NumberAnimation { duration: 250 } }

                ColumnLayout {
                    spacing: 6
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter

                    Rectangle {
                        width: 64
                        height: 64
                        radius: 32
                        color: AppTheme.primary
                        Layout.alignment: Qt.AlignHCenter

                        Text {
                            objectName: "selectedBadge"
                            anchors.centerIn: parent
                            text: lock.selectedBadge
                            textFormat: Text.PlainText
                            font: AppTheme.largeTitleFont
                            color: AppTheme.onPrimary
                        }
                    }
                    Label {
                        objectName: "selectedName"
                        text: lock.selectedName
                        textFormat: Text.PlainText
                        font: AppTheme.mediumTitleFont
                        color: AppTheme.text
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                    }
                    Label {
                        objectName: "selectedRole"
                        text: lock.selectedRole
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
                    PinDots {
                        objectName: "pinDots"
                        count: lock.pinLength
                        filled: lock.enteredLength
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 18
                    }
                }

                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true

                    PinKeypad {
                        Layout.fillWidth: true
                        onKeyPressed: (value) => lock.pressKey(value)
                    }
                    Button {
                        id: cancelButton

                        objectName: "cancelButton"
                        text: "Cancel"
                        flat: true
                        focusPolicy: Qt.TabFocus
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        font.capitalization: Font.MixedCase
                        topInset: 0
                        bottomInset: 0
                        Layout.fillWidth: true
                        Layout.preferredHeight: 44
                        onClicked: lock.cancel()

                        FocusRing {
                            visible: cancelButton.visualFocus
                        }
                    }
                }
            }
        }
    }
}
