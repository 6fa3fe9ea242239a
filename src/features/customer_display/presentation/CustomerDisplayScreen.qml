pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// What the customer sees: connecting, the thank-you page after a sale, the live cart, or the
// welcome page. Texts grow with the window, so a full-screen monitor reads from a distance.
Item {
    id: screen

    // The window the screen fills; it is placed on the second monitor when shown.
    required property Window hostWindow

    readonly property color mutedText: Material.color(Material.Grey, Material.Shade400)
    readonly property color rule: Qt.rgba(1, 1, 1, 0.12)

    objectName: "customerDisplayScreen"

    CustomerDisplayController {
        id: controller

        objectName: "customerDisplayController"
        viewSize: Qt.size(screen.width, screen.height)
    }

    Component.onCompleted: controller.show(screen.hostWindow)

    // Not connected: waiting for the register.
    ColumnLayout {
        objectName: "connectingPage"
        anchors.centerIn: parent
        spacing: controller.padding
        visible: controller.page === CustomerDisplayController.Connecting

        BusyIndicator {
            running: parent.visible
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: controller.iconSize
            Layout.preferredHeight: controller.iconSize
        }
        Label {
            objectName: "connectingText"
            text: "Connecting to register..."
            textFormat: Text.PlainText
            font.pixelSize: controller.subtitleSize
            color: screen.mutedText
            Layout.alignment: Qt.AlignHCenter
        }
    }

    // After payment, on the window's own dark background.
    Item {
        objectName: "thankYouPage"
        anchors.fill: parent
        visible: controller.page === CustomerDisplayController.ThankYou

        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width - 2 * controller.padding
            spacing: controller.padding

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: controller.iconSize * 1.6
                Layout.preferredHeight: controller.iconSize * 1.6
                radius: width / 2
                color: Qt.rgba(0.4, 0.73, 0.42, 0.2)

                Text {
                    anchors.centerIn: parent
                    text: "\ue876" // check
                    textFormat: Text.PlainText
                    font.family: "Material Icons"
                    font.pixelSize: controller.iconSize
                    color: Material.color(Material.Green, Material.Shade300)
                }
            }
            Label {
                objectName: "thankYouTitle"
                text: "Thank You!"
                textFormat: Text.PlainText
                font.pixelSize: controller.titleSize
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                text: "Payment Processed Successfully"
                textFormat: Text.PlainText
                font.pixelSize: controller.subtitleSize
                color: screen.mutedText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
    }

    // The live cart: the lines on the left, the totals on the right.
    RowLayout {
        objectName: "cartPage"
        anchors.fill: parent
        spacing: 0
        visible: controller.page === CustomerDisplayController.Cart

        ColumnLayout {
            Layout.preferredWidth: controller.cartWidth
            Layout.fillHeight: true
            Layout.margins: controller.padding
            spacing: controller.padding / 2

            Label {
                text: "Your Cart"
                textFormat: Text.PlainText
                font.pixelSize: controller.headingSize
                font.bold: true
            }
            ListView {
                id: cartList

                objectName: "cartLines"
                model: controller.lines
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Layout.fillWidth: true
                Layout.fillHeight: true
                // The newest line is the one the customer looks for (once it is laid out).
                onCountChanged: toEnd.restart()

                Timer {
                    id: toEnd

                    interval: 0
                    onTriggered: cartList.positionViewAtEnd()
                }

                delegate: ColumnLayout {
                    id: line

                    required property string quantityText
                    required property string name
                    required property string notes
                    required property string amountText

                    width: cartList.width
                    spacing: 0

                    RowLayout {
                        spacing: controller.padding / 2
                        Layout.fillWidth: true
                        Layout.topMargin: controller.padding / 2
                        Layout.bottomMargin: controller.padding / 2

                        Rectangle {
                            radius: 6
                            color: Qt.rgba(1, 1, 1, 0.1)
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: badge.implicitWidth + controller.padding / 2
                            Layout.preferredHeight: badge.implicitHeight + controller.padding / 4

                            Label {
                                id: badge

                                anchors.centerIn: parent
                                text: line.quantityText
                                textFormat: Text.PlainText
                                font.pixelSize: controller.captionSize
                                font.bold: true
                            }
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true

                            Label {
                                objectName: "lineName"
                                text: line.name
                                textFormat: Text.PlainText
                                font.pixelSize: controller.bodySize
                                font.bold: true
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "lineNotes"
                                visible: line.notes !== ""
                                text: line.notes
                                textFormat: Text.PlainText
                                font.pixelSize: controller.captionSize
                                color: screen.mutedText
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                        Label {
                            objectName: "lineAmount"
                            text: line.amountText
                            textFormat: Text.PlainText
                            font.pixelSize: controller.bodySize
                            font.bold: true
                            Layout.alignment: Qt.AlignTop
                            Layout.minimumWidth: implicitWidth
                        }
                    }
                    Rectangle {
                        color: screen.rule
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                    }
                }
            }
        }

        Rectangle {
            color: Material.color(Material.Grey, Material.Shade900)
            Layout.preferredWidth: controller.summaryWidth
            Layout.fillHeight: true

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: controller.padding
                spacing: controller.padding / 2

                Label {
                    text: "Order Total"
                    textFormat: Text.PlainText
                    font.pixelSize: controller.headingSize
                    font.bold: true
                    Layout.bottomMargin: controller.padding / 2
                }
                DisplaySummaryRow {
                    objectName: "subtotalRow"
                    label: "Subtotal"
                    amount: controller.subtotalText
                    textSize: controller.bodySize
                    Layout.fillWidth: true
                }
                DisplaySummaryRow {
                    objectName: "discountRow"
                    visible: controller.showsDiscount
                    label: controller.discountLabel
                    amount: controller.discountText
                    tint: Material.color(Material.Red, Material.Shade300)
                    textSize: controller.bodySize
                    Layout.fillWidth: true
                }
                DisplaySummaryRow {
                    objectName: "taxRow"
                    label: "Sales Tax (10%)"
                    amount: controller.taxText
                    textSize: controller.bodySize
                    Layout.fillWidth: true
                }
                Rectangle {
                    color: screen.rule
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                }
                DisplaySummaryRow {
                    objectName: "totalRow"
                    label: "Total"
                    amount: controller.totalText
                    tint: Material.accent
                    textSize: controller.totalSize
                    Layout.fillWidth: true
                }
            }
        }
    }

    // Connected, nothing in the cart.
    ColumnLayout {
        objectName: "welcomePage"
        anchors.centerIn: parent
        width: parent.width - 2 * controller.padding
        spacing: controller.padding
        visible: controller.page === CustomerDisplayController.Welcome

        Text {
            text: "\uf1cc" // shopping bag
            textFormat: Text.PlainText
            font.family: "Material Icons"
            font.pixelSize: controller.iconSize * 1.3
            color: Material.accent
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "welcomeTitle"
            text: "Welcome to Vidivo Store"
            textFormat: Text.PlainText
            font.pixelSize: controller.titleSize
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            text: "Please checkout at the counter"
            textFormat: Text.PlainText
            font.pixelSize: controller.subtitleSize
            color: screen.mutedText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }
}
