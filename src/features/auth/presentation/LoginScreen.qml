import QtQuick

// The e-mail sign-in page.
Item {
    objectName: "loginScreen"
}
