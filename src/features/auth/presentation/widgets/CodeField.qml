import QtQuick
import Vidivo

// The sign-in card's authenticator-code field, made only when the server asks for a code.
LoginField {
    required property LoginController form

    objectName: "codeField"
    label: "Authenticator or recovery code"
    placeholder: "6-digit code or recovery code"
    glyph: "\ue32a"
    text: form.code
    error: form.codeError
    enabled: !Auth.needsStoreSelection
    onEdited: (value) => form.code = value
    onAccepted: form.submit()
}
