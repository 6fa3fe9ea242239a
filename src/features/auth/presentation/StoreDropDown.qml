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

    FocusRing {
        visible: storeBox.visualFocus
    }
}
