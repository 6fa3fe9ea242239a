#pragma once

#include "core/state/async_notifier.h"
#include "core/state/family.h"
#include "core/state/notifier.h"
#include "features/customer/models/customer.h"
#include "features/customer/models/customer_group.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class ApiSessionNotifier;
class HttpClient;

// Reads GET /api/v1/pos/customers: `q` is the trimmed search text, sent only when not empty. A
// null body is an empty list; a body that is not a JSON list, or an element that is not a
// customer, fails. Failures throw ApiException (the operator's text) or JsonReadError.
QCoro::Task<QList<Customer>> fetchCustomers(HttpClient &client, QString search);

// customersListProvider: the customers matching a search text, one cached entry per distinct
// text (as typed), loaded on first use and again after invalidate(). Every session change drops
// all entries; without a session an entry is an empty list (nothing is asked of the server).
class CustomersListNotifier : public Notifier
{
    Q_OBJECT
public:
    using Entry = AsyncValue<QList<Customer>>;

    explicit CustomersListNotifier(AppScope &scope);

    // The entry for `search`, starting its load when it is not cached.
    const Entry &get(const QString &search) { return m_family.get(search); }
    // The cached entry, if any, without loading.
    const Entry *peek(const QString &search) const { return m_family.peek(search); }
    // Drops the entry of `search`; the next get() loads it again.
    void invalidate(const QString &search) { m_family.invalidate(search); }

    // Creates (no id: POST) or updates (PATCH …/<id>) a customer with `body`; any success status
    // is done. Failures throw ApiException. Callers invalidate the entries they show.
    QCoro::Task<> save(std::optional<QString> id, nlohmann::ordered_json body);
    // DELETE …/<id>; failures throw ApiException.
    QCoro::Task<> remove(QString id);

Q_SIGNALS:
    // The entry of `search` changed (loaded, failed or dropped).
    void entryChanged(const QString &search);

protected:
    void build() override;

private:
    QCoro::Task<QList<Customer>> load(QString search);

    ApiSessionNotifier &m_session;
    HttpClient &m_client;
    Family<QString, QList<Customer>> m_family;
};

// customerGroupsProvider: the workspace's customer groups, loaded on first use, after
// invalidate() and after every session change (an empty list without a session).
class CustomerGroupsNotifier : public AsyncNotifier<QList<CustomerGroup>>
{
    Q_OBJECT
public:
    explicit CustomerGroupsNotifier(AppScope &scope);

    // The loaded groups; empty while loading the first time or after a failure without data.
    QList<CustomerGroup> groups() const { return state().valueOr({}); }

    // Creates (no id: POST) or updates (PATCH …/<id>) a group with `body`; any success status is
    // done. Failures throw ApiException. Callers invalidate() after success.
    QCoro::Task<> save(std::optional<QString> id, nlohmann::ordered_json body);
    // DELETE …/<id>; failures throw ApiException.
    QCoro::Task<> remove(QString id);

protected:
    void build() override;

private:
    QCoro::Task<QList<CustomerGroup>> fetch();

    ApiSessionNotifier &m_session;
    HttpClient &m_client;
};
