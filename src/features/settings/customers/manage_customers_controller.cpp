/*
 * Runs the customer and group management screen. Notifier changes flow through refreshCustomers()
 * and refreshGroups() into list models, with a signal when something visible changed. The edit
 * methods fill a draft and remember which record it belongs to, and the save and delete methods
 * start coroutines that call the notifiers. After success these drop the cached data so that it is
 * read again, and after failure they show a message.
 */
#include "features/settings/customers/manage_customers_controller.h"

#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/start_detached.h"
#include "features/customer/providers/customer_provider.h"

#include <QPointer>

using namespace customermanagement;

// Each model is keyed by the row's id. Customer and group deletions share one Operation, while
// each kind of save has its own.
ManageCustomersController::ManageCustomersController(QObject *parent)
    : ScopedController(parent), m_customers(new RecordListModel<ManagedCustomerRow>(
                                    [](const ManagedCustomerRow &row) { return row.id; }, this)),
      m_groups(new RecordListModel<ManagedGroupRow>(
          [](const ManagedGroupRow &row) { return row.id; }, this)),
      m_choices(new RecordListModel<ManagedGroupChoice>(
          [](const ManagedGroupChoice &choice) { return choice.id; }, this)),
      m_customerSave(new Operation(QStringLiteral("Failed to save customer"), this)),
      m_groupSave(new Operation(QStringLiteral("Failed to save group"), this)),
      m_deletion(new Operation(QStringLiteral("Delete failed"), this))
{
}

void ManageCustomersController::onAttached(AppScope &scope)
{
    connect(&scope.get<CustomersListNotifier>(), &CustomersListNotifier::entryChanged, this,
            [this](const QString &search) {
                // Entries of other search texts are ignored: if "a" arrives after the user has
                // typed "an", the list stays with "an".
                if (search == m_searchText)
                    refreshCustomers();
            });
    connect(&scope.get<CustomerGroupsNotifier>(), &Notifier::stateChanged, this, [this] {
        refreshGroups();
        refreshCustomers(); // the badges name the groups
    });
    // The connections report later changes only, so the first fill is done by hand.
    refreshGroups();
    refreshCustomers();
}

QAbstractItemModel *ManageCustomersController::customers()
{
    (void)scope();
    return m_customers;
}

QAbstractItemModel *ManageCustomersController::groups()
{
    (void)scope();
    return m_groups;
}

QAbstractItemModel *ManageCustomersController::groupChoices()
{
    (void)scope();
    return m_choices;
}

bool ManageCustomersController::customersEmpty() const
{
    // True only for a finished load without an error, so a "no customers" hint cannot appear while
    // loading or beside an error text.
    return !m_customersLoading && m_customersError.isEmpty() && customerRows().isEmpty();
}

bool ManageCustomersController::groupsEmpty() const
{
    return !m_groupsLoading && m_groupsError.isEmpty() && groupRows().isEmpty();
}

void ManageCustomersController::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    // Must be stored before refreshCustomers(), which looks up the entry by this member.
    m_searchText = text;
    Q_EMIT searchTextChanged();
    refreshCustomers();
}

void ManageCustomersController::refreshCustomers()
{
    AppScope *s = scope();
    if (!s)
        return;
    // Reading the entry loads it when it is not cached (a new text, or one invalidated).
    const CustomersListNotifier::Entry &entry = s->get<CustomersListNotifier>().get(m_searchText);
    // Needed for the badges, which is why a change of the groups also rebuilds the customer rows.
    const QList<CustomerGroup> groups = s->get<CustomerGroupsNotifier>().groups();
    // While a new text loads, the rows of the last one stay: the list does not blink empty at
    // every keystroke.
    QList<ManagedCustomerRow> rows;
    // The kept rows belong to the previous text until the new entry has a value. When neither
    // branch applies, rows stays empty and the list is cleared.
    if (entry.isLoading() && !entry.value()) {
        rows = m_customers->records();
    } else if (entry.hasData()) {
        for (const Customer &customer : *entry.value())
            rows.append({customer.id(), customer.name(), groupBadge(customer, groups),
                         customerSubtitle(customer), customer});
    }
    const bool loading = entry.isLoading();
    const QString error = entry.hasError()
                              ? QStringLiteral("Error loading customers: ") + entry.errorMessage()
                              : QString();
    // Compared before the members are overwritten, since afterwards there would be no old state
    // left to compare with. An update that changes nothing emits no signal.
    const bool changed =
        rows != customerRows() || loading != m_customersLoading || error != m_customersError;
    m_customers->setRecords(rows);
    m_customersLoading = loading;
    m_customersError = error;
    if (changed)
        Q_EMIT customersChanged();
}

void ManageCustomersController::refreshGroups()
{
    AppScope *s = scope();
    if (!s)
        return;
    const auto &state = s->get<CustomerGroupsNotifier>().state();
    QList<ManagedGroupRow> rows;
    // The entry with an empty id always takes index 0, so a group in row 2 is choice 3.
    // editCustomer() and saveCustomer() rely on this offset.
    QList<ManagedGroupChoice> choices{{QString(), QStringLiteral("No Group (General/Retail)")}};
    // On an error both lists lose their groups, leaving "No Group" as the sole choice.
    if (!state.hasError()) {
        for (const CustomerGroup &group : state.valueOr({})) {
            rows.append({group.id(), group.name(), groupDiscountText(group), group});
            choices.append({group.id(), group.name()});
        }
    }
    const bool loading = state.isLoading();
    const QString error = state.hasError()
                              ? QStringLiteral("Error loading groups: ") + state.errorMessage()
                              : QString();
    // The choices need no comparison of their own: they are built from the ids and names that the
    // rows also contain.
    const bool changed =
        rows != groupRows() || loading != m_groupsLoading || error != m_groupsError;
    m_groups->setRecords(rows);
    m_choices->setRecords(choices);
    m_groupsLoading = loading;
    m_groupsError = error;
    if (changed)
        Q_EMIT groupsChanged();
}

// Fills the form from a row, or empties it for a new customer when the row is out of range, for
// example -1. The draft is a copy, so a later reload of the list does not alter it.
void ManageCustomersController::editCustomer(int row)
{
    m_customerNameError.clear();
    m_draftGroupIndex = 0;
    if (row >= 0 && row < customerRows().size()) {
        const Customer &c = customerRows().at(row).customer;
        m_editingCustomer = c.id();
        m_customerTitle = QStringLiteral("Edit Customer Account");
        m_customerDraft = {c.name(),
                           c.phone().value_or(QString()),
                           c.email().value_or(QString()),
                           c.memberCode().value_or(QString()),
                           c.notes().value_or(QString()),
                           c.groupId()};
        // Starts at 1 to skip "No Group". A customer without a group, or whose group is not among
        // the choices, keeps index 0.
        for (qsizetype i = 1; i < choices().size(); ++i) {
            if (c.groupId() && choices().at(i).id == *c.groupId())
                m_draftGroupIndex = int(i);
        }
    } else {
        // Without an id, the save that follows is for a new customer.
        m_editingCustomer.reset();
        m_customerTitle = QStringLiteral("Register New Customer");
        m_customerDraft = {};
    }
    Q_EMIT customerFormChanged();
}

void ManageCustomersController::saveCustomer(const QString &name, const QString &phone,
                                             const QString &email, const QString &memberCode,
                                             const QString &notes, int groupChoice)
{
    // The index is turned into an id now, because refreshGroups() may rebuild the choices while
    // the save runs. Index 0, a negative one or one past the end means no group.
    std::optional<QString> groupId;
    if (groupChoice > 0 && groupChoice < choices().size())
        groupId = choices().at(groupChoice).id;
    startDetached(submitCustomer({name, phone, email, memberCode, notes, groupId}),
                  QStringLiteral("Failed to save customer"));
}

QCoro::Task<bool> ManageCustomersController::submitCustomer(CustomerForm form)
{
    AppScope *s = scope();
    // One save per click: a second one while the first runs would register the member twice.
    if (!s || m_customerSave->working())
        co_return false;
    const QString invalid = validateCustomerName(form.name).value_or(QString());
    // An accepted name gives an empty text here, which also clears the error of an earlier
    // attempt. The form is signalled only when the text differs.
    if (invalid != m_customerNameError) {
        m_customerNameError = invalid;
        Q_EMIT customerFormChanged();
    }
    if (!invalid.isEmpty())
        co_return false;
    // The controller or the scope may be destroyed while the request runs. QPointer turns null in
    // that case, which the check after the co_await depends on.
    QPointer<ManageCustomersController> self(this);
    QPointer<AppScope> scopeGuard(s);
    // The user may type on during the save, so the text of the moment of the click is kept to drop
    // that entry.
    const QString search = m_searchText;
    const bool ok = co_await m_customerSave->run(
        s->get<CustomersListNotifier>().save(m_editingCustomer, customerBody(form)));
    // Has to come before any use of a member, as this may no longer exist.
    if (!self || !scopeGuard)
        co_return false;
    if (!ok) {
        notifyFailure(QStringLiteral("Failed to save customer: "), *m_customerSave);
        co_return false;
    }
    // Dropping comes first: refreshCustomers() reads the entry again, and for an unchanged search
    // text it would otherwise find the cached one.
    scopeGuard->get<CustomersListNotifier>().invalidate(search);
    refreshCustomers();
    Q_EMIT customerSaved();
    co_return true;
}

int ManageCustomersController::draftTypeIndex() const
{
    return discountTypeIndex(m_groupDraft.discountType);
}

// Works like editCustomer(): a valid row is edited, any other value starts a new group. Both
// errors are cleared so that none remains from the form shown before.
void ManageCustomersController::editGroup(int row)
{
    m_groupNameError.clear();
    m_groupValueError.clear();
    if (row >= 0 && row < groupRows().size()) {
        const CustomerGroup &group = groupRows().at(row).group;
        m_editingGroup = group.id();
        m_groupTitle = QStringLiteral("Edit Customer Group");
        m_groupDraft = groupFormOf(group);
    } else {
        m_editingGroup.reset();
        m_groupTitle = QStringLiteral("Create Customer Group");
        m_groupDraft = {};
    }
    Q_EMIT groupFormChanged();
}

void ManageCustomersController::saveGroup(const QString &name, int typeIndex, const QString &value)
{
    const QStringList types = discountTypes();
    // An index outside the list, including a negative one, falls back to "none".
    const QString type = types.value(typeIndex, QStringLiteral("none"));
    startDetached(submitGroup({name, type, value}), QStringLiteral("Failed to save group"));
}

QCoro::Task<bool> ManageCustomersController::submitGroup(GroupForm form)
{
    AppScope *s = scope();
    if (!s || m_groupSave->working())
        co_return false;
    // Both fields are validated before either result is acted on, so the form can show two errors
    // at once.
    const QString nameError = validateGroupName(form.name).value_or(QString());
    const QString valueError = validateDiscountValue(form.discountValue).value_or(QString());
    if (nameError != m_groupNameError || valueError != m_groupValueError) {
        m_groupNameError = nameError;
        m_groupValueError = valueError;
        Q_EMIT groupFormChanged();
    }
    if (!nameError.isEmpty() || !valueError.isEmpty())
        co_return false;
    QPointer<ManageCustomersController> self(this);
    QPointer<AppScope> scopeGuard(s);
    const bool ok = co_await m_groupSave->run(
        s->get<CustomerGroupsNotifier>().save(m_editingGroup, groupBody(form)));
    if (!self || !scopeGuard)
        co_return false;
    if (!ok) {
        notifyFailure(QStringLiteral("Failed to save group: "), *m_groupSave);
        co_return false;
    }
    // The rows are not refreshed here; the stateChanged handler set up in onAttached() rebuilds
    // the groups and then the customers.
    scopeGuard->get<CustomerGroupsNotifier>().invalidate();
    Q_EMIT groupSaved();
    co_return true;
}

void ManageCustomersController::deleteCustomer(int row)
{
    // The id is taken at once, since a row number may point to another customer after a reload. A
    // row out of range does nothing.
    if (row >= 0 && row < customerRows().size())
        startDetached(removeCustomer(customerRows().at(row).id),
                      QStringLiteral("Failed to delete customer"));
}

void ManageCustomersController::deleteGroup(int row)
{
    if (row >= 0 && row < groupRows().size())
        startDetached(removeGroup(groupRows().at(row).id),
                      QStringLiteral("Failed to delete group"));
}

// Follows the same course as submitCustomer() after validation: guard the pointers, await, check
// them, then report the failure or drop the cached list and read it again.
QCoro::Task<bool> ManageCustomersController::removeCustomer(QString id)
{
    AppScope *s = scope();
    if (!s)
        co_return false;
    QPointer<ManageCustomersController> self(this);
    QPointer<AppScope> scopeGuard(s);
    const QString search = m_searchText;
    const bool ok = co_await m_deletion->run(s->get<CustomersListNotifier>().remove(id));
    if (!self || !scopeGuard)
        co_return false;
    if (!ok) {
        notifyFailure(QStringLiteral("Delete failed: "), *m_deletion);
        co_return false;
    }
    scopeGuard->get<CustomersListNotifier>().invalidate(search);
    refreshCustomers();
    co_return true;
}

QCoro::Task<bool> ManageCustomersController::removeGroup(QString id)
{
    AppScope *s = scope();
    if (!s)
        co_return false;
    QPointer<ManageCustomersController> self(this);
    QPointer<AppScope> scopeGuard(s);
    const bool ok = co_await m_deletion->run(s->get<CustomerGroupsNotifier>().remove(id));
    if (!self || !scopeGuard)
        co_return false;
    if (!ok) {
        notifyFailure(QStringLiteral("Delete failed: "), *m_deletion);
        co_return false;
    }
    // As after a group save, the stateChanged handler updates both lists, including the badges of
    // customers who were in the group.
    scopeGuard->get<CustomerGroupsNotifier>().invalidate();
    co_return true;
}

void ManageCustomersController::notifyFailure(const QString &prefix, const Operation &operation)
{
    // Without a scope there is no message bar to reach, so the failure is not shown.
    if (AppScope *s = scope())
        s->get<MessageBarNotifier>().show(prefix + operation.message(),
                                          MessageBarState::Tone::Error);
}
