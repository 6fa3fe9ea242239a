/*
 * Drives the customer picker: it mirrors the cached list for the current search text into a row
 * model, attaches or detaches a customer on the active order tab, and registers new ones. Changes
 * to the list, the groups or the active tab lead to refreshList, which rebuilds the rows and
 * signals only when something differs. Attaching looks up the group's discount, hands both to the
 * order tabs and asks the view to close. Registering is a coroutine that posts the form,
 * invalidates the cached list and attaches the created customer; after its wait it goes through
 * guarded pointers, since the controller or the scope may be gone.
 */
#include "features/customer/presentation/customer_selection_controller.h"

#include "core/api/api_exception.h"
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "core/state/start_detached.h"
#include "features/customer/providers/customer_provider.h"
#include "features/pos/providers/active_tab_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"

#include <QDebug>
#include <QPointer>

namespace
{

const QString kCustomersPath = QStringLiteral("/api/v1/pos/customers");

} // namespace

CustomerSelectionController::CustomerSelectionController(QObject *parent)
    : ScopedController(parent), m_rows(new RecordListModel<CustomerPickerRow>(
                                    [](const CustomerPickerRow &row) { return row.id; }, this)),
      m_choices(new RecordListModel<CustomerGroupChoice>(
          [](const CustomerGroupChoice &choice) { return choice.id; }, this))
{
}

void CustomerSelectionController::onAttached(AppScope &scope)
{
    // The signal names the search text whose entry changed; entries of other texts do not affect
    // the rows shown.
    connect(&scope.get<CustomersListNotifier>(), &CustomersListNotifier::entryChanged, this,
            [this](const QString &search) {
                if (search == m_searchText)
                    refreshList();
            });
    // Groups feed both the badges of the rows and the labels of the create form, so both models
    // are rebuilt.
    connect(&scope.get<CustomerGroupsNotifier>(), &Notifier::stateChanged, this, [this] {
        refreshList();
        refreshChoices();
    });
    // Another tab can have another customer attached, which moves the attached mark between rows.
    connect(&scope.get<ActiveTabNotifier>(), &Notifier::stateChanged, this,
            &CustomerSelectionController::refreshList);
    // The connections report only later changes, so both models are filled once here.
    refreshList();
    refreshChoices();
}

QAbstractItemModel *CustomerSelectionController::customers()
{
    (void)scope();
    return m_rows;
}

QAbstractItemModel *CustomerSelectionController::groupChoices()
{
    (void)scope();
    return m_choices;
}

void CustomerSelectionController::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    refreshList();
}

void CustomerSelectionController::refreshList()
{
    AppScope *s = scope();
    if (!s)
        return;
    // Reading the entry loads it when it is not cached (a new text, or one invalidated).
    const CustomersListNotifier::Entry &entry = s->get<CustomersListNotifier>().get(m_searchText);
    const QList<CustomerGroup> groups = s->get<CustomerGroupsNotifier>().groups();
    const std::optional<Customer> &attached =
        s->get<ActiveTabNotifier>().state().selectedCustomer();

    // While a new text loads, the rows of the last one stay (the list does not blink empty at
    // every keystroke); an error or the new data replaces them.
    QList<CustomerPickerRow> rows;
    if (entry.isLoading() && !entry.value()) {
        // The kept rows still get a fresh attached mark, as the active tab or its customer may
        // have changed while the new text loads.
        rows = m_rows->records();
        for (CustomerPickerRow &row : rows)
            row.attached = attached && attached->id() == row.id;
    } else if (entry.hasData()) {
        for (const Customer &customer : *entry.value()) {
            const std::optional<QString> badge = customerrules::groupBadge(customer, groups);
            rows.append({customer.id(), customer.name(),
                         customerrules::avatarInitial(customer.name()), badge.value_or(QString()),
                         badge.has_value(), customerrules::contactLine(customer),
                         attached && attached->id() == customer.id(), customer});
        }
    }
    // When neither branch above ran, as after a failed load without data, rows is empty and the
    // error text stands in for it.
    const bool loading = entry.isLoading();
    const QString error = entry.hasError()
                              ? QStringLiteral("Failed to load customers: ") + entry.errorMessage()
                              : QString();
    // Compared before the model and the members are overwritten; afterwards the old values would
    // be lost and no difference could be found.
    const bool listDiffers =
        rows != m_rows->records() || loading != m_loading || error != m_loadError;
    m_rows->setRecords(rows);
    m_loading = loading;
    m_loadError = error;
    if (listDiffers)
        Q_EMIT listChanged();
    // Reported apart from listChanged, because a customer can be attached or detached while the
    // list's loading and error states stay the same.
    if (attached.has_value() != m_hasAttached) {
        m_hasAttached = attached.has_value();
        Q_EMIT attachedChanged();
    }
}

void CustomerSelectionController::refreshChoices()
{
    AppScope *s = scope();
    if (!s)
        return;
    // The choice without a group must stay at index 0, because saveCustomer treats that index as
    // no group.
    QList<CustomerGroupChoice> choices{{QString(), QStringLiteral("No Group (General/Retail)")}};
    for (const CustomerGroup &group : s->get<CustomerGroupsNotifier>().groups())
        choices.append({group.id(), customerrules::groupChoiceLabel(group)});
    m_choices->setRecords(choices);
}

void CustomerSelectionController::setCreateMode(bool on)
{
    if (on == m_createMode)
        return;
    m_createMode = on;
    // An error from an earlier attempt does not carry over when the form is opened or left.
    setNameError({});
    Q_EMIT createModeChanged();
}

void CustomerSelectionController::setNameError(QString text)
{
    if (text == m_nameError)
        return;
    m_nameError = std::move(text);
    Q_EMIT nameErrorChanged();
}

void CustomerSelectionController::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void CustomerSelectionController::reset()
{
    setSearchText({});
    setCreateMode(false);
    // setCreateMode clears the error only when the mode really changes, so it is cleared here for
    // the other case.
    setNameError({});
    // setSearchText does nothing when the text was already empty; this call still reads the entry
    // again, which loads it if it was invalidated.
    refreshList();
}

void CustomerSelectionController::attachCustomer(int row)
{
    AppScope *s = scope();
    if (!s || row < 0 || row >= rows().size())
        return;
    // A copy, because attaching changes the tab state, which can run refreshList and replace the
    // rows while the customer is still in use.
    const Customer customer = rows().at(row).customer;
    // The discount is worked out from the groups loaded at this moment and handed over as type and
    // value, not as a reference to the group.
    const auto discount =
        customerrules::discountFor(customer, s->get<CustomerGroupsNotifier>().groups());
    s->get<OrderTabsNotifier>().setAttachedCustomer(s->get<ActiveTabNotifier>().state().id(),
                                                    customer, discount.type, discount.value);
    Q_EMIT closeRequested();
}

void CustomerSelectionController::detach()
{
    AppScope *s = scope();
    if (!s)
        return;
    s->get<OrderTabsNotifier>().setAttachedCustomer(s->get<ActiveTabNotifier>().state().id());
    Q_EMIT closeRequested();
}

void CustomerSelectionController::saveCustomer(const QString &name, const QString &phone,
                                               const QString &memberCode, const QString &notes,
                                               int groupChoice)
{
    std::optional<QString> groupId;
    // With two groups loaded there are three choices: index 2 picks the second group, while 0, a
    // negative index or 3 leaves the customer without one.
    if (groupChoice > 0 && groupChoice < choices().size())
        groupId = choices().at(groupChoice).id;
    startDetached(registerCustomer({name, phone, memberCode, notes, groupId}),
                  QStringLiteral("Failed to save customer"));
}

QCoro::Task<> CustomerSelectionController::registerCustomer(customerrules::NewCustomerForm form)
{
    AppScope *s = scope();
    // One member per click: a second save while the first runs would register them twice.
    if (!s || m_saving)
        co_return;
    const std::optional<QString> invalid = customerrules::validateNewCustomer(form);
    // A valid form gives an empty text here, which also removes the error of an earlier attempt.
    setNameError(invalid.value_or(QString()));
    if (invalid || !s->get<ApiSessionNotifier>().hasSession())
        co_return;

    QPointer<CustomerSelectionController> self(this);
    QPointer<AppScope> scopeGuard(s);
    // Taken before the wait, since the user may type another text while the request runs.
    const QString search = m_searchText;
    // Set before the first suspension, so a second click already finds m_saving true.
    setSaving(true);
    std::optional<Customer> created;
    QString failure;
    bool attach = false;
    try {
        auto sending = s->get<HttpClient>().sendForReply("POST", kCustomersPath, {},
                                                         customerrules::newCustomerBody(form), {});
        const HttpReply reply = co_await std::move(sending);
        attach = reply.status == 201 || reply.status == 200;
        if (attach && scopeGuard) {
            // Invalidated before the body is read: the server has accepted the customer by now, so
            // the list must reload even if fromJson throws.
            scopeGuard->get<CustomersListNotifier>().invalidate(search);
            created = Customer::fromJson(reply.body);
        }
    } catch (const HttpError &e) {
        failure = ApiException::fromHttpError(e).message();
    } catch (...) {
        // Catches what is not an HttpError, such as the JsonReadError of a reply without an id, so
        // that saving is still switched off below.
        failure = errorText(std::current_exception());
    }
    // Runs after success and failure alike; otherwise m_saving would stay true and block later
    // saves.
    if (self)
        self->setSaving(false);
    if (!scopeGuard)
        co_return;
    AppScope &after = *scopeGuard;
    // An accepted request without a readable customer also counts as a failure, even when the
    // exception gave no text.
    if (!failure.isEmpty() || (attach && !created)) {
        if (failure.isEmpty())
            failure = QStringLiteral("Unknown error");
        qWarning().noquote() << QStringLiteral("Failed to save customer: ") + failure;
        // The log line above is written in either case, but the message bar is used only while the
        // picker still exists.
        if (self)
            after.get<MessageBarNotifier>().show(QStringLiteral("Failed to save customer: ") +
                                                     failure,
                                                 MessageBarState::Tone::Error);
        co_return;
    }
    if (!created)
        co_return; // another success status: the form stays open
    const auto discount =
        customerrules::discountFor(*created, after.get<CustomerGroupsNotifier>().groups());
    // The tab is read after the wait, so the customer goes to the one active now. This step needs
    // only the scope and therefore runs even when the controller is gone.
    after.get<OrderTabsNotifier>().setAttachedCustomer(after.get<ActiveTabNotifier>().state().id(),
                                                       *created, discount.type, discount.value);
    if (!self)
        co_return;
    after.get<MessageBarNotifier>().show(
        QStringLiteral("Member \"%1\" registered and attached!").arg(created->name()),
        MessageBarState::Tone::Success);
    // Leaves the create form before closing, so the picker shows the list when it is opened again.
    self->setCreateMode(false);
    Q_EMIT self->closeRequested();
}
