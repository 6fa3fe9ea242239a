import QtQuick
import QtQuick.Controls.Material
import Vidivo

// The style's colours for the whole register window: its controls, and its popups, which take
// them from the window. Made by MyApp.qml once the sign-in page's first frame is up.
QtObject {
    id: style

    required property Window window

    readonly property list<Binding> bindings: [
        Binding {
            target: style.window.Material
            property: "theme"
            value: AppTheme.dark ? Material.Dark : Material.Light
        },
        Binding {
            target: style.window.Material
            property: "accent"
            value: AppTheme.primary
        },
        Binding {
            target: style.window.Material
            property: "primary"
            value: AppTheme.primary
        },
        Binding {
            target: style.window.Material
            property: "background"
            value: AppTheme.surface
        },
        Binding {
            target: style.window.Material
            property: "foreground"
            value: AppTheme.text
        }
    ]
}
