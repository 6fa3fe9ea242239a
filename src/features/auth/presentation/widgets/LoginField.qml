import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Vidivo

// One labelled text field of the sign-in card, with its icon and the message of a failed check.
ColumnLayout {
    id: field

    property string label
    property string placeholder
    property string glyph
    property string text
    property string error
    property bool secret: false

    signal edited(string value)
    signal accepted()

    function forceEntryFocus() {
        entry.forceActiveFocus()
    }

    spacing: 4
    Layout.fillWidth: true

    // A field with a hint shows its label above it; without one the label is the hint.
    Text {
        objectName: field.objectName + "Label"
        visible: field.placeholder.length > 0
        text: field.label
        textFormat: Text.PlainText
        font: AppTheme.secondaryFont
        color: entry.activeFocus ? AppTheme.primary : AppTheme.mutedText
        Layout.leftMargin: 12
    }

    // The style's underlined field, drawn here: the sign-in page's first frame does not load the
    // style (see MyApp.qml). The hover line's colour is the style's for each theme.
    T.TextField {
        id: entry

        readonly property color hoverLineColor: AppTheme.dark ? "#ffffff" : "#dd000000"

        objectName: field.objectName + "Input"
        text: field.text
        placeholderText: field.placeholder.length > 0 ? field.placeholder : field.label
        echoMode: field.secret && !reveal.checked ? TextInput.Password : TextInput.Normal
        focus: true
        leftPadding: 40
        // The underline at the bottom edge and the text centred on the icon (the style puts the
        // line 10 px up, through the focus ring).
        topPadding: 8
        bottomPadding: 8
        rightPadding: field.secret ? 44 : 12
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        implicitWidth: 120
        implicitHeight: Math.max(contentHeight, placeholder.implicitHeight) + topPadding + bottomPadding
        color: enabled ? AppTheme.text : AppTheme.styleHint
        selectionColor: AppTheme.primary
        selectedTextColor: "#ffffff"
        placeholderTextColor: AppTheme.styleHint
        verticalAlignment: TextInput.AlignVCenter
        // Underline and cursor drawn with the material of the rounded rectangles, so the sign-in
        // page's first frame prepares one kind fewer.
        cursorDelegate: TextCursor {}
        background: Rectangle {
            y: entry.height - height - entry.bottomPadding + 8
            implicitWidth: 120
            height: entry.activeFocus || (entry.enabled && entry.hovered) ? 2 : 1
            antialiasing: true
            color: entry.activeFocus ? AppTheme.primary
                 : entry.enabled && entry.hovered ? entry.hoverLineColor : AppTheme.styleHint
        }
        onTextChanged: field.edited(text)
        onAccepted: field.accepted()

        Text {
            id: placeholder

            objectName: field.objectName + "Hint"
            x: entry.leftPadding
            y: entry.topPadding
            width: entry.width - (entry.leftPadding + entry.rightPadding)
            height: entry.height - (entry.topPadding + entry.bottomPadding)
            text: entry.placeholderText
            textFormat: Text.PlainText
            font: entry.font
            color: entry.placeholderTextColor
            verticalAlignment: entry.verticalAlignment
            elide: Text.ElideRight
            visible: !entry.length && !entry.preeditText
        }

        FocusRing {
            visible: entry.activeFocus
        }

        AppIcon {
            icon: field.glyph
            color: AppTheme.mutedText
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
        }

        T.AbstractButton {
            id: reveal

            objectName: field.objectName + "Reveal"
            visible: field.secret
            checkable: true
            focusPolicy: Qt.TabFocus
            width: 40
            height: 40
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter

            contentItem: AppIcon {
                icon: reveal.checked ? "\ue8f5" : "\ue8f4"
                color: AppTheme.mutedText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            FocusRing {
                visible: reveal.visualFocus
            }
        }
    }

    Text {
        objectName: field.objectName + "Error"
        visible: field.error.length > 0
        text: field.error
        textFormat: Text.PlainText
        color: AppTheme.error
        font: AppTheme.secondaryFont
    }
}
