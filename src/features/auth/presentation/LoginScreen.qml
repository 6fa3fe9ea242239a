import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// The e-mail sign-in page: title strip, and a card with the form over the ripple background.
Item {
    id: screen

    // The credential fields are disabled at the store choice, which takes their focus away: the
    // choice gets it, so Enter keeps working from the keyboard.
    readonly property bool choosingStore: Auth.needsStoreSelection

    function focusStoreChoice() {
        if (!Auth.needsStoreSelection)
            return
        if (storeChoice.item)
            storeChoice.forceActiveFocus(Qt.OtherFocusReason)
        else
            submitButton.forceActiveFocus(Qt.OtherFocusReason)
    }

    objectName: "loginScreen"

    // After the store list has been laid out.
    onChoosingStoreChanged: if (choosingStore) storeFocusLater.restart()

    LoginController {
        id: form

        onTakeoverOffered: (question) => {
            takeover.active = true
            takeover.item.text = question
            takeover.item.open()
        }
    }

    Component.onCompleted: emailField.forceEntryFocus()

    Timer {
        id: storeFocusLater

        interval: 0
        onTriggered: screen.focusStoreChoice()
    }

    RandomRippleBackground {
        anchors.fill: parent
    }

    PanelTitleStrip {
        id: strip

        title: "Vidivo POS - Portal"
        buttonNamePrefix: "login"
        anchors.left: parent.left
        anchors.right: parent.right

        WindowControlBtn {
            objectName: "toggleThemeButton"
            text: "Toggle Theme"
            // Shows the mode it switches to.
            glyph: AppTheme.dark ? "\ue518" : "\ue51c"
            onClicked: form.toggleTheme()
        }
    }

    Flickable {
        anchors.top: strip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        clip: true

        AppCard {
            id: card

            width: 420
            height: column.implicitHeight + 64
            anchors.centerIn: parent

            ColumnLayout {
                id: column

                anchors.fill: parent
                anchors.margins: 32
                spacing: 14

                // The program's icon, rendered from its SVG at build time (at twice the pixels
                // too, picked on high-density screens).
                Image {
                    objectName: "loginCardIcon"
                    source: "qrc:/branding/app-icon-64.png"
                    asynchronous: true
                    Layout.preferredWidth: 64
                    Layout.preferredHeight: 64
                    Layout.alignment: Qt.AlignHCenter
                }
                Text {
                    text: "Vidivo POS"
                    textFormat: Text.PlainText
                    font: AppTheme.largeTitleFont
                    color: AppTheme.text
                    Layout.alignment: Qt.AlignHCenter
                }
                Text {
                    text: "Point of Sale Terminal login"
                    textFormat: Text.PlainText
                    font: AppTheme.secondaryFont
                    color: AppTheme.mutedText
                    Layout.alignment: Qt.AlignHCenter
                }

                // Made while there is an error: the first frame does not build hidden parts.
                Loader {
                    active: Auth.hasError
                    visible: active
                    Layout.fillWidth: true

                    sourceComponent: Rectangle {
                        objectName: "loginErrorBox"
                        radius: 8
                        color: Qt.rgba(AppTheme.error.r, AppTheme.error.g, AppTheme.error.b, 0.12)
                        implicitHeight: errorRow.implicitHeight + 20

                        RowLayout {
                            id: errorRow

                            anchors.fill: parent
                            anchors.margins: 10
                            spacing: 8

                            AppIcon {
                                icon: "\ue000"
                                color: AppTheme.error
                            }
                            Text {
                                objectName: "loginErrorText"
                                text: Auth.errorMessage
                                textFormat: Text.PlainText
                                font: AppTheme.bodyFont
                                color: AppTheme.error
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                LoginField {
                    id: emailField

                    objectName: "emailField"
                    label: "Operator Email"
                    glyph: "\ue0be"
                    text: form.email
                    error: form.emailError
                    enabled: !Auth.needsStoreSelection
                    focus: true
                    onEdited: (value) => form.email = value
                    onAccepted: form.submit()
                }
                LoginField {
                    objectName: "passwordField"
                    label: "Password"
                    glyph: "\ue897"
                    secret: true
                    text: form.password
                    error: form.passwordError
                    enabled: !Auth.needsStoreSelection
                    onEdited: (value) => form.password = value
                    onAccepted: form.submit()
                }
                // Made when the server asks for a code; it takes the focus then.
                Loader {
                    active: Auth.mfaRequired
                    visible: active
                    Layout.fillWidth: true
                    Component.onCompleted: setSource("widgets/CodeField.qml", { form: form })
                    onLoaded: (item as LoginField).forceEntryFocus()
                }

                AppDivider {
                    visible: Auth.storeNames.length > 0
                    Layout.fillWidth: true
                }
                RowLayout {
                    visible: storeChoice.active
                    spacing: 8

                    AppIcon {
                        objectName: "storeLocationIcon"
                        icon: "\ue8d1"
                        size: 18
                        color: AppTheme.mutedText
                    }
                    Text {
                        text: "Active Store Location"
                        textFormat: Text.PlainText
                        font: AppTheme.secondaryFont
                        color: AppTheme.mutedText
                    }
                }
                // Made when there are stores to choose from: the first frame does not build it.
                Loader {
                    id: storeChoice

                    active: Auth.storeNames.length > 0
                    visible: active
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48

                    source: "widgets/StoreDropDown.qml"
                }

                Connections {
                    target: storeChoice.item

                    function onSubmitted() {
                        form.submit()
                    }
                }

                // The style's filled button, drawn here (see MyApp.qml) without its drop shadow
                // (an off-screen layer on the first frame) and with a flat hover and press
                // shade for its ink ripple.
                T.Button {
                    id: submitButton

                    objectName: "submitButton"
                    text: Auth.needsStoreSelection ? "Access POS Store" : "Sign In"
                    enabled: !Auth.isLoading
                    highlighted: true
                    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
                    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
                    padding: 12
                    horizontalPadding: 8
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    onClicked: form.submit()
                    Keys.onReturnPressed: form.submit()
                    Keys.onEnterPressed: form.submit()

                    // The window's font, not the button's: once the style is loaded its button font
                    // (capitals) would reach the label through the control.
                    contentItem: Text {
                        text: submitButton.text
                        textFormat: Text.PlainText
                        // The ring stands in its place while a request runs.
                        visible: !Auth.isLoading
                        font: AppTheme.bodyFont
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        color: submitButton.enabled ? "#ffffff" : AppTheme.styleHint
                    }
                    background: Rectangle {
                        implicitWidth: 64
                        implicitHeight: 36
                        radius: 2
                        antialiasing: true
                        color: submitButton.enabled ? AppTheme.primary
                             : AppTheme.dark ? "#1effffff" : "#1e000000"

                        Rectangle {
                            anchors.fill: parent
                            radius: 2
                            antialiasing: true
                            visible: submitButton.enabled && (submitButton.down || submitButton.hovered
                                                              || submitButton.visualFocus)
                            color: submitButton.down ? (AppTheme.dark ? "#40ffffff" : "#20000000")
                                                     : (AppTheme.dark ? "#20ffffff" : "#10000000")
                        }
                    }

                    // Made the first time a request runs, then kept: the first frame does not
                    // load the spinner. Switched on by assignment: a binding that also read
                    // "made once" would depend on its own loading.
                    Loader {
                        id: spinner

                        anchors.centerIn: parent
                        active: false
                        source: "widgets/SubmitProgress.qml"
                        Component.onCompleted: if (Auth.isLoading) active = true
                    }
                    Connections {
                        target: Auth

                        function onStateChanged() {
                            if (Auth.isLoading)
                                spinner.active = true
                        }
                    }
                    FocusRing {
                        visible: submitButton.visualFocus
                    }
                }
            }
        }
    }

    // Made the first time a takeover is offered: the sign-in page's first frame does not build it.
    Loader {
        id: takeover

        anchors.fill: parent
        active: false
        source: "widgets/TakeoverDialog.qml"
    }

    Connections {
        target: takeover.item

        function onAccepted() {
            form.confirmTakeover()
        }
    }
}
