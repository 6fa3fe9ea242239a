pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Vidivo

// A drop-down of a cart line's option; entries come from the catalogue, so they are drawn as
// plain text. It follows `boundIndex` (the line's choice) and reports a pick with `chosen`.
ComboBox {
    id: box

    // The line's entry; the box follows it again after each choice.
    property int boundIndex: -1

    signal chosen(int entry)

    currentIndex: boundIndex
    onActivated: (entry) => {
        box.chosen(entry)
        box.currentIndex = Qt.binding(() => box.boundIndex)
    }
    implicitHeight: 40
    font.family: AppTheme.fontFamily
    font.pixelSize: 12
    topInset: 0
    bottomInset: 0
    implicitWidth: 136

    contentItem: Text {
        text: box.displayText
        textFormat: Text.PlainText
        font: box.font
        color: AppTheme.text
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    delegate: MenuItem {
        id: option

        required property int index
        required property string modelData

        objectName: box.objectName + "Option_" + index
        width: ListView.view ? ListView.view.width : implicitWidth
        text: modelData
        highlighted: ListView.isCurrentItem

        contentItem: Text {
            text: option.modelData
            textFormat: Text.PlainText
            font: option.font
            color: AppTheme.text
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }
}
