import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vidivo

// A switch whose handle is drawn without the style's shadow layer: the software renderer, which
// a counter PC without a graphics driver falls back to, leaves a shader layer out, and the handle
// would vanish. A thin outline keeps the light handle visible on a light card.
Switch {
    id: control

    indicator: SwitchIndicator {
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding
                                            : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        control: control
        Material.elevation: 0
        handle.border.width: 1
        handle.border.color: AppTheme.outline
    }
}
