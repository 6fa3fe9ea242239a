pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

// The customers and groups management page of the settings: members with a search on every
// keystroke, discount groups, their forms and deletes. The back arrow emits closed().
Item {
    id: screen

    // The row a delete confirmation is about; a group when `deletingGroup`.
    property bool deletingGroup: false
    property int deletingRow: -1

    signal closed()

    function askDelete(group, row) {
        screen.deletingGroup = group
        screen.deletingRow = row
        if (group)
            confirm.ask("Delete Customer Group?",
                        "Are you sure you want to delete this customer group? Customers associated with it will lose their default discount tiering, but customer accounts will remain intact.")
        else
            confirm.ask("Delete Member Account?",
                        "Are you sure you want to permanently delete this member? All order historical records will remain intact, but customer associations will be detached.")
    }

    objectName: "manageCustomersScreen"

    ManageCustomersController {
        id: manage

        objectName: "manageCustomersController"
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Title bar.
        Rectangle {
            color: AppTheme.surface
            Layout.fillWidth: true
            Layout.preferredHeight: 56

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 16
                spacing: 8

                ToolButton {
                    objectName: "manageCustomersBack"
                    focusPolicy: Qt.TabFocus
                    Accessible.name: "Back"
                    contentItem: AppIcon {
                        icon: "\ue5c4"
                        size: 22
                    }
                    onClicked: screen.closed()
                }
                Label {
                    text: "Customers & Loyalty Settings"
                    textFormat: Text.PlainText
                    font: AppTheme.mediumTitleFont
                    color: AppTheme.text
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            AppDivider {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
            }
        }

        TabBar {
            id: tabs

            objectName: "manageCustomersTabs"
            Layout.fillWidth: true

            Repeater {
                model: [
                    { glyph: "\ue7fb", label: "Customers / Members", name: "manageCustomersTab" },
                    { glyph: "\ue89a", label: "Groups & Discounts", name: "manageGroupsTab" }
                ]

                TabButton {
                    id: tab

                    required property var modelData

                    objectName: tab.modelData.name
                    text: tab.modelData.label
                    contentItem: Row {
                        spacing: 8

                        AppIcon {
                            icon: tab.modelData.glyph
                            size: 20
                            color: tab.checked ? AppTheme.primary : AppTheme.mutedText
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            text: tab.text
                            textFormat: Text.PlainText
                            font: AppTheme.smallTitleFont
                            color: tab.checked ? AppTheme.primary : AppTheme.mutedText
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }

        StackLayout {
            currentIndex: tabs.currentIndex
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Members.
            ColumnLayout {
                spacing: 12

                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16

                    TextField {
                        id: searchField

                        objectName: "manageCustomersSearch"
                        placeholderText: "Search members by name, phone, or code..."
                        text: manage.searchText
                        leftPadding: 40
                        rightPadding: clearSearch.visible ? 44 : 12
                        Layout.fillWidth: true
                        onTextEdited: manage.searchText = text

                        AppIcon {
                            anchors.left: parent.left
                            anchors.leftMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            icon: "\ue8b6"
                            size: 20
                            color: AppTheme.mutedText
                        }
                        ToolButton {
                            id: clearSearch

                            objectName: "manageCustomersSearchClear"
                            visible: manage.searchText.length > 0
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 40
                            height: 40
                            focusPolicy: Qt.TabFocus
                            Accessible.name: "Clear search"
                            contentItem: AppIcon {
                                icon: "\ue5cd"
                                size: 20
                                color: AppTheme.mutedText
                            }
                            onClicked: {
                                manage.searchText = ""
                                searchField.forceActiveFocus()
                            }
                        }
                    }
                    AppButton {
                        objectName: "manageCustomersAdd"
                        text: "Add Member"
                        glyph: "\ue7fe"
                        filled: true
                        onClicked: customerForm.openFor(-1)
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    BusyIndicator {
                        objectName: "manageCustomersProgress"
                        anchors.centerIn: parent
                        visible: manage.customersLoading && customerList.count === 0
                        running: visible
                    }
                    Label {
                        objectName: "manageCustomersError"
                        anchors.centerIn: parent
                        width: parent.width - 32
                        visible: manage.customersError.length > 0
                        text: manage.customersError
                        textFormat: Text.PlainText
                        color: AppTheme.error
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    ColumnLayout {
                        objectName: "manageCustomersEmpty"
                        anchors.centerIn: parent
                        visible: manage.customersEmpty
                        spacing: 8

                        AppIcon {
                            icon: "\ue7fb"
                            size: 48
                            color: AppTheme.mutedText
                            Layout.alignment: Qt.AlignHCenter
                        }
                        Label {
                            text: "No members registered yet"
                            textFormat: Text.PlainText
                            color: AppTheme.mutedText
                            Layout.alignment: Qt.AlignHCenter
                        }
                    }

                    ListView {
                        id: customerList

                        objectName: "manageCustomersList"
                        anchors.fill: parent
                        clip: true
                        visible: manage.customersError.length === 0
                        model: manage.customers
                        boundsBehavior: Flickable.StopAtBounds

                        ScrollBar.vertical: ScrollBar {}

                        delegate: ItemDelegate {
                            id: customerRow

                            required property int index
                            required property string id
                            required property string name
                            required property string badge
                            required property string subtitle

                            objectName: "managedCustomer_" + customerRow.id
                            width: ListView.view.width
                            leftPadding: 16
                            rightPadding: 8
                            hoverEnabled: false
                            down: false

                            AppDivider {
                                visible: customerRow.index > 0
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                            }

                            contentItem: RowLayout {
                                spacing: 8

                                ColumnLayout {
                                    spacing: 4
                                    Layout.fillWidth: true

                                    RowLayout {
                                        spacing: 8
                                        Layout.fillWidth: true

                                        Label {
                                            objectName: "managedCustomerName_" + customerRow.id
                                            text: customerRow.name
                                            textFormat: Text.PlainText
                                            font.family: AppTheme.fontFamily
                                            font.pixelSize: AppTheme.bodyFont.pixelSize
                                            font.weight: Font.Bold
                                            color: AppTheme.text
                                            elide: Text.ElideRight
                                            Layout.preferredWidth: implicitWidth
                                            Layout.minimumWidth: 0
                                        }
                                        Label {
                                            objectName: "managedCustomerBadge_" + customerRow.id
                                            text: customerRow.badge
                                            textFormat: Text.PlainText
                                            font.family: AppTheme.fontFamily
                                            font.pixelSize: 10
                                            font.weight: Font.Bold
                                            color: AppTheme.primary
                                            elide: Text.ElideRight
                                            leftPadding: 6
                                            rightPadding: 6
                                            topPadding: 2
                                            bottomPadding: 2
                                            Layout.maximumWidth: 180

                                            background: Rectangle {
                                                radius: 4
                                                color: AppTheme.primaryTint12
                                            }
                                        }
                                        Item {
                                            Layout.fillWidth: true
                                        }
                                    }
                                    Label {
                                        objectName: "managedCustomerSubtitle_" + customerRow.id
                                        text: customerRow.subtitle
                                        textFormat: Text.PlainText
                                        font: AppTheme.secondaryFont
                                        color: AppTheme.mutedText
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                }
                                ToolButton {
                                    objectName: "managedCustomerEdit_" + customerRow.id
                                    focusPolicy: Qt.TabFocus
                                    Accessible.name: "Edit"
                                    contentItem: AppIcon {
                                        icon: "\ue3c9"
                                        size: 20
                                        color: AppTheme.primary
                                    }
                                    onClicked: customerForm.openFor(customerRow.index)
                                }
                                ToolButton {
                                    objectName: "managedCustomerDelete_" + customerRow.id
                                    focusPolicy: Qt.TabFocus
                                    Accessible.name: "Delete"
                                    contentItem: AppIcon {
                                        icon: "\ue872"
                                        size: 20
                                        color: AppTheme.destructive
                                    }
                                    onClicked: screen.askDelete(false, customerRow.index)
                                }
                            }
                        }
                    }
                }
            }

            // Groups.
            ColumnLayout {
                spacing: 12

                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16

                    Label {
                        text: "Customer Tiers & Discount Groups"
                        textFormat: Text.PlainText
                        font: AppTheme.smallTitleFont
                        color: AppTheme.text
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    AppButton {
                        objectName: "manageGroupsAdd"
                        text: "Add Group"
                        glyph: "\ue145"
                        filled: true
                        onClicked: groupForm.openFor(-1)
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    BusyIndicator {
                        objectName: "manageGroupsProgress"
                        anchors.centerIn: parent
                        visible: manage.groupsLoading && groupList.count === 0
                        running: visible
                    }
                    Label {
                        objectName: "manageGroupsError"
                        anchors.centerIn: parent
                        width: parent.width - 32
                        visible: manage.groupsError.length > 0
                        text: manage.groupsError
                        textFormat: Text.PlainText
                        color: AppTheme.error
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    ColumnLayout {
                        objectName: "manageGroupsEmpty"
                        anchors.centerIn: parent
                        visible: manage.groupsEmpty
                        spacing: 8

                        AppIcon {
                            icon: "\ue89a"
                            size: 48
                            color: AppTheme.mutedText
                            Layout.alignment: Qt.AlignHCenter
                        }
                        Label {
                            text: "No discount groups defined yet"
                            textFormat: Text.PlainText
                            color: AppTheme.mutedText
                            Layout.alignment: Qt.AlignHCenter
                        }
                    }

                    ListView {
                        id: groupList

                        objectName: "manageGroupsList"
                        anchors.fill: parent
                        clip: true
                        model: manage.groups
                        boundsBehavior: Flickable.StopAtBounds

                        ScrollBar.vertical: ScrollBar {}

                        delegate: ItemDelegate {
                            id: groupRow

                            required property int index
                            required property string id
                            required property string name
                            required property string discountText

                            objectName: "managedGroup_" + groupRow.id
                            width: ListView.view.width
                            leftPadding: 16
                            rightPadding: 8
                            hoverEnabled: false
                            down: false

                            AppDivider {
                                visible: groupRow.index > 0
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                            }

                            contentItem: RowLayout {
                                spacing: 8

                                ColumnLayout {
                                    spacing: 4
                                    Layout.fillWidth: true

                                    Label {
                                        objectName: "managedGroupName_" + groupRow.id
                                        text: groupRow.name
                                        textFormat: Text.PlainText
                                        font.family: AppTheme.fontFamily
                                        font.pixelSize: AppTheme.bodyFont.pixelSize
                                        font.weight: Font.Bold
                                        color: AppTheme.text
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                    Label {
                                        objectName: "managedGroupDiscount_" + groupRow.id
                                        text: groupRow.discountText
                                        textFormat: Text.PlainText
                                        font: AppTheme.secondaryFont
                                        color: AppTheme.mutedText
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                }
                                ToolButton {
                                    objectName: "managedGroupEdit_" + groupRow.id
                                    focusPolicy: Qt.TabFocus
                                    Accessible.name: "Edit"
                                    contentItem: AppIcon {
                                        icon: "\ue3c9"
                                        size: 20
                                        color: AppTheme.primary
                                    }
                                    onClicked: groupForm.openFor(groupRow.index)
                                }
                                ToolButton {
                                    objectName: "managedGroupDelete_" + groupRow.id
                                    focusPolicy: Qt.TabFocus
                                    Accessible.name: "Delete"
                                    contentItem: AppIcon {
                                        icon: "\ue872"
                                        size: 20
                                        color: AppTheme.destructive
                                    }
                                    onClicked: screen.askDelete(true, groupRow.index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    CustomerFormDialog {
        id: customerForm

        controller: manage
    }
    CustomerGroupFormDialog {
        id: groupForm

        controller: manage
    }
    ConfirmDeleteDialog {
        id: confirm

        namePrefix: "manageConfirm"
        onConfirmed: {
            if (screen.deletingGroup)
                manage.deleteGroup(screen.deletingRow)
            else
                manage.deleteCustomer(screen.deletingRow)
        }
    }
}
