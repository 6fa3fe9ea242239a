pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Vidivo

// A drop-down over a list of texts, each choice drawn as plain text.
ComboBox {
    id: box

    delegate: MenuItem {
        id: choice

        required property int index
        required property string modelData

        objectName: box.objectName + "Choice_" + index
        width: ListView.view ? ListView.view.width : implicitWidth
        text: modelData
        highlighted: ListView.isCurrentItem

        contentItem: Text {
            text: choice.modelData
            textFormat: Text.PlainText
            font: choice.font
            color: AppTheme.text
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }
}
