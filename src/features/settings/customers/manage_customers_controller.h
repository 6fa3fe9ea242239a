#pragma once

#include "core/state/operation.h"
#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/customer/models/customer.h"
#include "features/customer/models/customer_group.h"
#include "features/settings/customers/models/customer_management_rules.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <optional>

// One row of the members list, its texts ready to draw.
struct ManagedCustomerRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
public:
    QString id;
    QString name;
    QString badge;    // the group's name in capitals, or "GENERAL/RETAIL"
    QString subtitle; // phone, code, then the notes on a second line
    Customer customer;
    friend bool operator==(const ManagedCustomerRow &, const ManagedCustomerRow &) = default;
};

// One row of the groups list.
struct ManagedGroupRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString discountText MEMBER discountText)
public:
    QString id;
    QString name;
    QString discountText; // "Default Group Discount: …"
    CustomerGroup group;
    friend bool operator==(const ManagedGroupRow &, const ManagedGroupRow &) = default;
};

// One choice of the customer form's group drop-down; the first is "no group" (empty id).
struct ManagedGroupChoice {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
public:
    QString id;
    QString label;
    friend bool operator==(const ManagedGroupChoice &, const ManagedGroupChoice &) = default;
};

// The logic of the customers and groups management page: the member search and both lists,
// the customer and group forms (drafts, validation, save) and the two deletes. Failures of a
// write show a red notice while the page is open; the data stays as it was.
class ManageCustomersController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // ManagedCustomerRow rows for the current search text.
    Q_PROPERTY(QAbstractItemModel *customers READ customers CONSTANT)
    Q_PROPERTY(bool customersLoading READ customersLoading NOTIFY customersChanged)
    // "Error loading customers: <error>", or empty.
    Q_PROPERTY(QString customersError READ customersError NOTIFY customersChanged)
    Q_PROPERTY(bool customersEmpty READ customersEmpty NOTIFY customersChanged)
    // ManagedGroupRow rows.
    Q_PROPERTY(QAbstractItemModel *groups READ groups CONSTANT)
    Q_PROPERTY(bool groupsLoading READ groupsLoading NOTIFY groupsChanged)
    // "Error loading groups: <error>", or empty.
    Q_PROPERTY(QString groupsError READ groupsError NOTIFY groupsChanged)
    Q_PROPERTY(bool groupsEmpty READ groupsEmpty NOTIFY groupsChanged)
    // ManagedGroupChoice rows: "No Group (General/Retail)", then the loaded groups by name.
    Q_PROPERTY(QAbstractItemModel *groupChoices READ groupChoices CONSTANT)
    Q_PROPERTY(QStringList discountTypeLabels READ discountTypeLabels CONSTANT)

    // The customer form's draft, set by editCustomer().
    Q_PROPERTY(QString customerFormTitle READ customerFormTitle NOTIFY customerFormChanged)
    Q_PROPERTY(QString draftName READ draftName NOTIFY customerFormChanged)
    Q_PROPERTY(QString draftPhone READ draftPhone NOTIFY customerFormChanged)
    Q_PROPERTY(QString draftEmail READ draftEmail NOTIFY customerFormChanged)
    Q_PROPERTY(QString draftMemberCode READ draftMemberCode NOTIFY customerFormChanged)
    Q_PROPERTY(QString draftNotes READ draftNotes NOTIFY customerFormChanged)
    Q_PROPERTY(int draftGroupIndex READ draftGroupIndex NOTIFY customerFormChanged)
    Q_PROPERTY(QString customerNameError READ customerNameError NOTIFY customerFormChanged)
    Q_PROPERTY(Operation *customerSave READ customerSave CONSTANT)

    // The group form's draft, set by editGroup().
    Q_PROPERTY(QString groupFormTitle READ groupFormTitle NOTIFY groupFormChanged)
    Q_PROPERTY(QString draftGroupName READ draftGroupName NOTIFY groupFormChanged)
    Q_PROPERTY(int draftTypeIndex READ draftTypeIndex NOTIFY groupFormChanged)
    Q_PROPERTY(QString draftValue READ draftValue NOTIFY groupFormChanged)
    Q_PROPERTY(QString groupNameError READ groupNameError NOTIFY groupFormChanged)
    Q_PROPERTY(QString groupValueError READ groupValueError NOTIFY groupFormChanged)
    Q_PROPERTY(Operation *groupSave READ groupSave CONSTANT)

    Q_PROPERTY(Operation *deletion READ deletion CONSTANT)
public:
    explicit ManageCustomersController(QObject *parent = nullptr);

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QAbstractItemModel *customers();
    const QList<ManagedCustomerRow> &customerRows() const { return m_customers->records(); }
    bool customersLoading() const { return m_customersLoading; }
    const QString &customersError() const { return m_customersError; }
    bool customersEmpty() const;
    QAbstractItemModel *groups();
    const QList<ManagedGroupRow> &groupRows() const { return m_groups->records(); }
    bool groupsLoading() const { return m_groupsLoading; }
    const QString &groupsError() const { return m_groupsError; }
    bool groupsEmpty() const;
    QAbstractItemModel *groupChoices();
    const QList<ManagedGroupChoice> &choices() const { return m_choices->records(); }
    QStringList discountTypeLabels() const { return customermanagement::discountTypeLabels(); }

    const QString &customerFormTitle() const { return m_customerTitle; }
    const QString &draftName() const { return m_customerDraft.name; }
    const QString &draftPhone() const { return m_customerDraft.phone; }
    const QString &draftEmail() const { return m_customerDraft.email; }
    const QString &draftMemberCode() const { return m_customerDraft.memberCode; }
    const QString &draftNotes() const { return m_customerDraft.notes; }
    int draftGroupIndex() const { return m_draftGroupIndex; }
    const QString &customerNameError() const { return m_customerNameError; }
    Operation *customerSave() const { return m_customerSave; }

    const QString &groupFormTitle() const { return m_groupTitle; }
    const QString &draftGroupName() const { return m_groupDraft.name; }
    int draftTypeIndex() const;
    const QString &draftValue() const { return m_groupDraft.discountValue; }
    const QString &groupNameError() const { return m_groupNameError; }
    const QString &groupValueError() const { return m_groupValueError; }
    Operation *groupSave() const { return m_groupSave; }

    Operation *deletion() const { return m_deletion; }

    // Fills the customer form's draft from the customer of `row`, or empty for a new one (-1).
    Q_INVOKABLE void editCustomer(int row);
    // "Save Account": `groupChoice` is a row of groupChoices (0: no group).
    Q_INVOKABLE void saveCustomer(const QString &name, const QString &phone, const QString &email,
                                  const QString &memberCode, const QString &notes, int groupChoice);
    // Fills the group form's draft from the group of `row`, or a new one (-1): percentage, 0.0.
    Q_INVOKABLE void editGroup(int row);
    // "Save Group": `typeIndex` is a row of discountTypeLabels.
    Q_INVOKABLE void saveGroup(const QString &name, int typeIndex, const QString &value);
    // Deletes the customer or group of `row` (after the page's confirmation).
    Q_INVOKABLE void deleteCustomer(int row);
    Q_INVOKABLE void deleteGroup(int row);

    // The same flows, awaitable; the saves yield whether the form was sent and saved.
    QCoro::Task<bool> submitCustomer(customermanagement::CustomerForm form);
    QCoro::Task<bool> submitGroup(customermanagement::GroupForm form);
    QCoro::Task<bool> removeCustomer(QString id);
    QCoro::Task<bool> removeGroup(QString id);

Q_SIGNALS:
    void searchTextChanged();
    void customersChanged();
    void groupsChanged();
    void customerFormChanged();
    void groupFormChanged();
    // The form saved; the page closes it.
    void customerSaved();
    void groupSaved();

private:
    void onAttached(AppScope &scope) override;
    void refreshCustomers();
    void refreshGroups();
    void notifyFailure(const QString &prefix, const Operation &operation);

    QString m_searchText;
    RecordListModel<ManagedCustomerRow> *m_customers;
    RecordListModel<ManagedGroupRow> *m_groups;
    RecordListModel<ManagedGroupChoice> *m_choices;
    bool m_customersLoading = false;
    QString m_customersError;
    bool m_groupsLoading = false;
    QString m_groupsError;

    std::optional<QString> m_editingCustomer; // none: a new customer
    QString m_customerTitle;
    customermanagement::CustomerForm m_customerDraft;
    int m_draftGroupIndex = 0;
    QString m_customerNameError;

    std::optional<QString> m_editingGroup;
    QString m_groupTitle;
    customermanagement::GroupForm m_groupDraft;
    QString m_groupNameError;
    QString m_groupValueError;

    Operation *m_customerSave;
    Operation *m_groupSave;
    Operation *m_deletion;
};

Q_DECLARE_METATYPE(ManagedCustomerRow)
Q_DECLARE_METATYPE(ManagedGroupRow)
Q_DECLARE_METATYPE(ManagedGroupChoice)
