import QtQuick
import QtQuick.Controls.Material
import Vidivo

// The sign-in card's store list. Enter with the list closed goes in with the store shown.
ComboBox {
    id: storeBox

    signal submitted()

    function submitUnlessOpen(event) {
        if (popup.visible) {
            event.accepted = false
            return
        }
        storeBox.submitted()
    }

    objectName: "storeDropDown"
    focus: true
    model: Auth.storeNames
    currentIndex: Auth.selectedStoreIndex
    onActivated: (index) => Auth.selectStoreAt(index)
    Keys.onReturnPressed: (event) => storeBox.submitUnlessOpen(event)
    Keys.onEnterPressed: (event) => storeBox.submitUnlessOpen(event)

    // The style's entry with a plain-text label: store names come from the server.
    delegate: MenuItem {
        id: option

        required property int index
        required property string modelData

        objectName: "storeOption_" + index
        width: ListView.view ? ListView.view.width : implicitWidth
        text: modelData
        // The list's current row is the highlighted one (as in the style's own delegate).
        highlighted: ListView.isCurrentItem
        Material.foreground: index === Auth.selectedStoreIndex ? Material.accent
                                                               : Material.primaryTextColor

        contentItem: Text {
            objectName: "storeOptionText_" + option.index
            text: option.modelData
            textFormat: Text.PlainText
            font: option.font
            color: option.Material.foreground
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }

    FocusRing {
        visible: storeBox.visualFocus
    }
}
