pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The terminal's control panel ("/settings"): one long scrolling page of sections. Other full
// pages (customers, analytics, a shift report) are pushed over it and popped when they close.
Item {
    id: screen

    objectName: "settingsScreen"

    // Module files of the pages and cards other areas provide.
    readonly property string moduleRoot: "qrc:/qt/qml/Vidivo/"
    // Which sections show, by key (a map: read through a plain property).
    readonly property var shown: controller.shown

    // Pushes the page at `url` over the settings; its closed() pops it (and what is above it).
    function openPage(url, properties) {
        const below = stack.currentItem
        const page = stack.push(url, properties ?? {})
        if (page && page.closed)
            page.closed.connect(() => stack.pop(below))
        return page
    }

    SettingsController {
        id: controller

        objectName: "settingsController"
    }

    SignOutController {
        id: signOut
    }

    StackView {
        id: stack

        objectName: "settingsStack"
        anchors.fill: parent
        initialItem: settingsPage
    }

    Flickable {
        id: settingsPage

        objectName: "settingsPage"
        clip: true
        contentWidth: width
        contentHeight: page.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: page

            // A readable column on wide windows; the whole width (less margins) on narrow ones.
            width: Math.min(settingsPage.width - 32, 880)
            x: (settingsPage.width - width) / 2
            y: 24
            spacing: 12

            Label {
                objectName: "settingsTitle"
                text: "Register Settings"
                textFormat: Text.PlainText
                font: AppTheme.largeTitleFont
                color: AppTheme.text
                Layout.fillWidth: true
                Layout.bottomMargin: 4
            }

            // 1. Store location (several stores only).
            SettingsSection {
                objectName: "section_storeLocation"
                heading: controller.heading("storeLocation")
                visible: screen.shown.storeLocation === true

                SettingsRow {
                    glyph: "\ue8d1" // store
                    title: "Store Location"
                    subtitle: "The store this register sells for"

                    ComboBox {
                        id: storeBox

                        objectName: "storeLocationDropDown"
                        model: controller.storeNames
                        currentIndex: controller.selectedStoreIndex
                        font: AppTheme.bodyFont
                        Layout.preferredWidth: 220
                        onActivated: (index) => {
                            controller.chooseStore(index)
                            currentIndex = Qt.binding(() => controller.selectedStoreIndex)
                        }

                        // Store names come from the server: drawn as plain text.
                        delegate: MenuItem {
                            id: storeOption

                            required property int index
                            required property string modelData

                            objectName: "storeLocationOption_" + index
                            width: ListView.view ? ListView.view.width : implicitWidth
                            text: modelData
                            highlighted: ListView.isCurrentItem

                            contentItem: Text {
                                text: storeOption.modelData
                                textFormat: Text.PlainText
                                font: storeOption.font
                                color: AppTheme.text
                                elide: Text.ElideRight
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }
            }

            // 2. Business profile: one chip per template.
            SettingsSection {
                objectName: "section_businessProfile"
                heading: controller.heading("businessProfile")

                SettingsRow {
                    glyph: "\ue8f9" // work
                    title: "POS Profile Mode"
                    subtitle: "Onboard with default plugin presets for your business vertical"
                }

                Flow {
                    spacing: 10
                    Layout.fillWidth: true

                    Repeater {
                        model: controller.templates

                        delegate: Button {
                            id: chip

                            required property string name
                            required property string label
                            required property string glyph
                            required property bool active

                            objectName: "templateChip_" + name
                            checkable: false
                            flat: true
                            topInset: 0
                            bottomInset: 0
                            implicitHeight: 40
                            leftPadding: 14
                            rightPadding: 14
                            onClicked: controller.chooseTemplate(chip.name)

                            background: Rectangle {
                                radius: 20
                                color: chip.active ? AppTheme.primary
                                                   : chip.hovered ? AppTheme.primaryTint8
                                                                  : "transparent"
                                border.width: 1
                                border.color: chip.active ? AppTheme.primary : AppTheme.outline
                            }
                            contentItem: Row {
                                spacing: 8

                                AppIcon {
                                    icon: chip.glyph
                                    size: 18
                                    height: parent.height
                                    color: chip.active ? AppTheme.onPrimary : AppTheme.primary
                                }
                                Label {
                                    height: parent.height
                                    text: chip.label
                                    textFormat: Text.PlainText
                                    font: AppTheme.bodyFont
                                    color: chip.active ? AppTheme.onPrimary : AppTheme.text
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                        }
                    }
                }
            }

            // 3. Feature switches, in the flags' order.
            SettingsSection {
                objectName: "section_features"
                heading: controller.heading("features")

                Repeater {
                    model: controller.features

                    delegate: SettingsRow {
                        id: featureRow

                        required property string name
                        required property string description
                        required property bool isOn
                        // The glyph and title roles through the model object: as required
                        // properties they would shadow the row's own glyph and title.
                        required property var model

                        glyph: featureRow.model.glyph
                        title: featureRow.model.title
                        subtitle: description

                        AppSwitch {
                            id: featureSwitch

                            objectName: "featureSwitch_" + featureRow.name
                            checked: featureRow.isOn
                            onToggled: {
                                controller.setFeature(featureRow.name, checked)
                                checked = Qt.binding(() => featureRow.isOn)
                            }
                        }
                    }
                }
            }

            // 4. Colour mode.
            SettingsSection {
                objectName: "section_appearance"
                heading: controller.heading("appearance")

                SettingsRow {
                    glyph: controller.colorModeGlyph
                    title: "Color Mode"
                    subtitle: controller.colorModeSubtitle

                    AppSwitch {
                        objectName: "colorModeSwitch"
                        checked: controller.darkMode
                        onToggled: {
                            controller.setDarkMode(checked)
                            checked = Qt.binding(() => controller.darkMode)
                        }
                    }
                }
            }

            // 5. Store parameters: kept only while the page is open.
            SettingsSection {
                objectName: "section_storeParameters"
                heading: controller.heading("storeParameters")

                SettingsTextField {
                    objectName: "storeNameField"
                    label: "Store Branch / Location Name"
                    glyph: "\ue8d1" // store
                    text: "Vidivo Store #1"
                }
                SettingsTextField {
                    objectName: "terminalIdField"
                    label: "POS Terminal Identifier"
                    glyph: "\ue30a" // computer
                    text: "Terminal 01"
                }
                SettingsTextField {
                    objectName: "taxField"
                    label: "Default Tax (Sales Tax / VAT)"
                    glyph: "\ue227" // attach_money
                    text: "10%"
                    locked: true
                    suffix: "Locked"
                    helper: "Configure tax laws inside admin dashboard panel"
                }
                AppButton {
                    objectName: "saveParametersButton"
                    text: "Save Parameters"
                    filled: true
                    Layout.alignment: Qt.AlignRight
                    onClicked: controller.saveParameters()
                }
            }

            // 6. Shift drawer (shift tracking only): the card of the shift area.
            SettingsSection {
                objectName: "section_shiftDrawer"
                heading: controller.heading("shiftDrawer")
                visible: screen.shown.shiftDrawer === true
                carded: false

                // Slot: the shift status card.
                Loader {
                    id: shiftDrawerSlot

                    objectName: "shiftDrawerSlot"
                    active: screen.shown.shiftDrawer === true
                    // By URL: a bound file's inline component cannot be made by a Loader.
                    source: screen.moduleRoot + "features/reports/presentation/ShiftDrawerCard.qml"
                    Layout.fillWidth: true
                    onLoaded: item.width = Qt.binding(() => shiftDrawerSlot.width)
                }
            }

            // 7. Shift reports (shift tracking only).
            SettingsSection {
                objectName: "section_shiftReports"
                heading: controller.heading("shiftReports")
                visible: screen.shown.shiftReports === true
                carded: false

                // Slot: the last shift report row; it asks for the report page.
                Loader {
                    id: shiftReportSlot

                    objectName: "shiftReportSlot"
                    active: screen.shown.shiftReports === true
                    source: screen.moduleRoot + "features/reports/presentation/ShiftReportRow.qml"
                    Layout.fillWidth: true
                    onLoaded: {
                        item.width = Qt.binding(() => shiftReportSlot.width)
                        item.openReport.connect((shiftId) => screen.openPage(
                            screen.moduleRoot + "features/reports/presentation/ShiftReportScreen.qml",
                            { shiftId: shiftId }))
                    }
                }
            }

            // 8. Security: the PIN controls (the length policy shows to managers only).
            SettingsSection {
                objectName: "section_security"
                heading: controller.heading("security")

                PinSettingsSection {
                    Layout.fillWidth: true
                }
            }

            // 9. Receipt settings: every change is saved at once.
            SettingsSection {
                id: receiptSection

                objectName: "section_receipt"
                heading: controller.heading("receipt")

                SettingsRow {
                    glyph: "\ue8ad" // print
                    title: "Auto-print on Checkout"
                    subtitle: "Automatically print receipt after a successful transaction"

                    AppSwitch {
                        objectName: "autoPrintSwitch"
                        checked: controller.autoPrint
                        onToggled: {
                            controller.setAutoPrint(checked)
                            checked = Qt.binding(() => controller.autoPrint)
                        }
                    }
                }

                SettingsRow {
                    glyph: "\ue8b0" // receipt
                    title: "Printer Mode"
                    subtitle: "How receipts are delivered after checkout"

                    ComboBox {
                        id: modeBox

                        objectName: "printerModeDropDown"
                        model: controller.printerModes
                        currentIndex: controller.printerModeIndex
                        font: AppTheme.bodyFont
                        Layout.preferredWidth: 200
                        onActivated: (index) => {
                            controller.setPrinterMode(index)
                            currentIndex = Qt.binding(() => controller.printerModeIndex)
                        }

                        delegate: MenuItem {
                            required property int index
                            required property string modelData

                            objectName: "printerModeOption_" + index
                            width: ListView.view ? ListView.view.width : implicitWidth
                            text: modelData // fixed text: the printer modes' labels
                            highlighted: ListView.isCurrentItem
                        }
                    }
                }

                SettingsTextField {
                    id: taglineField

                    objectName: "taglineField"
                    label: "Receipt Footer Tagline"
                    glyph: "\ue262" // format_quote
                    helper: "Shown at the bottom of every printed receipt"
                    onCommitted: controller.saveTagline(text)
                }

                SettingsTextField {
                    id: thermalIpField

                    objectName: "thermalIpField"
                    visible: controller.thermalNetwork
                    label: "Thermal Printer IP Address"
                    glyph: "\ue8be" // router
                    helper: controller.thermalPortLine
                    onCommitted: controller.saveThermalIp(text)
                }

                // An emptied field shows the stored text again whenever the settings change.
                function refill() {
                    taglineField.text = controller.refilled(taglineField.text,
                                                            controller.storedTagline)
                    thermalIpField.text = controller.refilled(thermalIpField.text,
                                                              controller.storedThermalIp)
                }

                Component.onCompleted: receiptSection.refill()

                Connections {
                    target: controller

                    function onReceiptChanged() {
                        receiptSection.refill()
                    }
                }
            }

            // 10. Hardware rows: fixed texts; the buttons only show a notice.
            SettingsSection {
                objectName: "section_hardware"
                heading: controller.heading("hardware")

                SettingsRow {
                    glyph: "\ue8ad" // print
                    title: "Receipt Printer"
                    subtitle: "ESC/POS Thermal Printer • Connected"

                    AppButton {
                        objectName: "testPrintButton"
                        text: "Test Print"
                        onClicked: controller.testPrint()
                    }
                }
                AppDivider {
                    Layout.fillWidth: true
                }
                SettingsRow {
                    glyph: "\ue870" // credit_card
                    title: "Card Terminal"
                    subtitle: "Ingenico Lane/5000 • Connected (IP: 192.168.1.140)"

                    AppButton {
                        objectName: "pingButton"
                        text: "Ping"
                        onClicked: controller.pingTerminal()
                    }
                }
            }

            // 11. Customer display.
            SettingsSection {
                objectName: "section_customerDisplay"
                heading: controller.heading("customerDisplay")

                SettingsRow {
                    glyph: "\ue30c" // desktop_windows
                    title: "Secondary Screen / 2nd Window"
                    subtitle: "Launch customer-facing display showing real-time cart itemization, subtotal, and tax."

                    AppButton {
                        objectName: "launchDisplayButton"
                        text: "Launch Window"
                        onClicked: controller.launchCustomerDisplay()
                    }
                }
                AppDivider {
                    Layout.fillWidth: true
                }
                SettingsRow {
                    glyph: "\ue63e" // wifi
                    title: "Remote Client URL"
                    subtitle: "Connect physical tablets or secondary machines to the register via WebSocket"

                    Label {
                        objectName: "remoteClientUrl"
                        text: "ws://localhost:9090"
                        textFormat: Text.PlainText
                        font.family: "monospace"
                        font.pixelSize: 13
                        color: AppTheme.primary
                    }
                }
            }

            // 12. Customers and groups: a page over the settings.
            SettingsSection {
                objectName: "section_customers"
                heading: controller.heading("customers")

                SettingsLinkRow {
                    objectName: "manageMembersRow"
                    glyph: "\ue7ef" // group
                    title: "Manage Members & Groups"
                    subtitle: "Configure discount tiers, create wholesale/VIP customer groups, and manage registry accounts."
                    onClicked: screen.openPage(
                        screen.moduleRoot + "features/settings/customers/ManageCustomersScreen.qml")
                }
            }

            // 13. Analytics (managers).
            SettingsSection {
                objectName: "section_analytics"
                heading: controller.heading("analytics")
                visible: screen.shown.analytics === true

                SettingsLinkRow {
                    objectName: "performanceDashboardRow"
                    glyph: "\ue6e1" // insights
                    title: "Performance Dashboard"
                    subtitle: "View 30-day store performance charts, product sales distribution, and payment split statistics."
                    onClicked: screen.openPage(
                        screen.moduleRoot + "features/settings/analytics/AnalyticsDashboardScreen.qml")
                }
            }

            // 14. Promotions (managers): the promotions card.
            SettingsSection {
                objectName: "section_promotions"
                heading: controller.heading("promotions")
                visible: screen.shown.promotions === true
                carded: false

                // Slot: the promotions list with its create button.
                Loader {
                    id: promotionsSlot

                    objectName: "promotionsSlot"
                    active: screen.shown.promotions === true
                    source: screen.moduleRoot + "features/settings/promotions/PromotionsCard.qml"
                    Layout.fillWidth: true
                    onLoaded: item.width = Qt.binding(() => promotionsSlot.width)
                }
            }

            // 15. Scanner calibration: threshold slider and the test pad.
            SettingsSection {
                objectName: "section_scannerCalibration"
                heading: controller.heading("scannerCalibration")

                Label {
                    text: "Adjust the keystroke interval threshold. Hardware scanner keyboard emulation sends inputs in rapid succession (typically <40ms). Human manual typing is slower (>80ms)."
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true

                    Label {
                        text: "Threshold"
                        textFormat: Text.PlainText
                        font: AppTheme.bodyFont
                        color: AppTheme.text
                    }
                    Slider {
                        id: thresholdSlider

                        objectName: "thresholdSlider"
                        from: controller.thresholdMin
                        to: controller.thresholdMax
                        stepSize: controller.thresholdStep
                        snapMode: Slider.SnapAlways
                        value: controller.threshold
                        Layout.fillWidth: true
                        onMoved: controller.setThreshold(value)
                    }
                    Label {
                        objectName: "thresholdValue"
                        text: controller.thresholdText
                        textFormat: Text.PlainText
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Bold
                        color: AppTheme.primary
                        horizontalAlignment: Text.AlignRight
                        Layout.preferredWidth: 56
                    }
                }

                AppDivider {
                    Layout.fillWidth: true
                }

                Label {
                    text: "Scanner Test & Diagnostic Pad"
                    textFormat: Text.PlainText
                    font: AppTheme.smallTitleFont
                    color: AppTheme.text
                    Layout.fillWidth: true
                }

                ScannerTestPad {
                    thresholdMs: controller.threshold
                }
            }

            // 16. LAN sync: the form lives while the page is open; applying reports the outcome.
            SettingsSection {
                objectName: "section_lanSync"
                heading: controller.heading("lanSync")

                Label {
                    text: "Allows multiple POS terminals in the store to sync active tabs & cart mutations over the local network (LAN) when disconnected from the internet."
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                SettingsRow {
                    glyph: "\ue875" // dns
                    title: "Act as Primary Sync Server Host"
                    subtitle: "Enabling this machine to coordinate other client terminals."

                    AppSwitch {
                        objectName: "lanPrimarySwitch"
                        checked: controller.lanPrimary
                        onToggled: {
                            controller.lanPrimary = checked
                            checked = Qt.binding(() => controller.lanPrimary)
                        }
                    }
                }

                SettingsTextField {
                    id: lanHostField

                    objectName: "lanHostField"
                    visible: !controller.lanPrimary
                    label: "Primary Host IP Address"
                    hint: "e.g. 192.168.1.100"
                    glyph: "\ue8be" // router
                    text: controller.lanHost
                    onEdited: controller.lanHost = lanHostField.text
                }

                SettingsTextField {
                    id: lanCredentialField

                    objectName: "lanCredentialField"
                    label: "Shared Sync Credential"
                    glyph: "\ue0da" // vpn_key
                    secret: true
                    helper: "Use the same random value (32+ characters) on every paired terminal."
                    text: controller.lanCredential
                    onEdited: controller.lanCredential = lanCredentialField.text
                }

                AppButton {
                    objectName: "applyLanButton"
                    text: "Apply Configuration"
                    filled: true
                    Layout.alignment: Qt.AlignRight
                    onClicked: controller.applyLanConfig()
                }
            }

            // 17. Sign-out; the route guard then leaves the page.
            Button {
                id: logoutButton

                objectName: "logoutButton"
                text: "Logout Session"
                enabled: !signOut.signOut.working
                implicitHeight: 48
                topInset: 0
                bottomInset: 0
                font: AppTheme.smallTitleFont
                Layout.fillWidth: true
                Layout.topMargin: 12
                onClicked: signOut.start()

                background: Rectangle {
                    radius: 10
                    color: logoutButton.pressed ? AppTheme.destructivePressed : AppTheme.destructive
                }
                contentItem: Label {
                    text: logoutButton.text
                    textFormat: Text.PlainText
                    font: logoutButton.font
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
