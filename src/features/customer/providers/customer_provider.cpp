/*
 * Reads and writes the server's customers and customer groups, and keeps what was read for the
 * screens. A read passes through getList, which sends the request, and readList, which turns the
 * reply into records; a write passes through write, with saveRecord choosing between creating and
 * updating. Both notifiers watch the session, so what they hold follows it. A write leaves the
 * held records as they are, so whoever saves or removes must invalidate afterwards.
 */
#include "features/customer/providers/customer_provider.h"

#include "core/api/api_exception.h"
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/json/json_read_error.h"
#include "core/state/app_scope.h"

#include <utility>

using Json = nlohmann::ordered_json;

namespace
{

const QString kCustomersPath = QStringLiteral("/api/v1/pos/customers");
const QString kGroupsPath = QStringLiteral("/api/v1/pos/customer-groups");

// A list reply read into records: null is an empty list, anything else but an array fails.
template <typename T> QList<T> readList(const HttpReply &reply, const QString &what)
{
    if (reply.bodyNotJson)
        throw JsonReadError(what + QStringLiteral(" is not JSON"));
    if (reply.body.is_null())
        return {};
    if (!reply.body.is_array())
        throw JsonReadError(what + QStringLiteral(" is not a list"));
    QList<T> records;
    records.reserve(qsizetype(reply.body.size()));
    // A throw from fromJson leaves the loop, so one bad element fails the whole list instead of
    // being skipped.
    for (const Json &element : reply.body)
        records.append(T::fromJson(element));
    return records;
}

// The path and query are taken by value because the coroutine can still be suspended after the
// caller's own strings are gone. `client` is a reference and has to outlive the request.
QCoro::Task<HttpReply> getList(HttpClient &client, QString path, HttpQuery query)
{
    try {
        // Named first: a braced temporary inside a co_await expression is destroyed twice.
        auto request = client.sendForReply("GET", std::move(path), std::move(query), nullptr, {});
        co_return co_await std::move(request);
    } catch (const HttpError &e) {
        // Only HttpError is translated here; any other exception reaches the awaiting caller
        // unchanged.
        throw ApiException::fromHttpError(e);
    }
}

// A write whose answer is not read: any success status is done.
QCoro::Task<> write(HttpClient &client, QByteArray verb, QString path, Json body)
{
    try {
        auto request =
            client.sendForReply(std::move(verb), std::move(path), {}, std::move(body), {});
        co_await std::move(request);
    } catch (const HttpError &e) {
        throw ApiException::fromHttpError(e);
    }
}

// With the id "42" a customer goes as PATCH to /api/v1/pos/customers/42; without an id it goes as
// POST to /api/v1/pos/customers.
QCoro::Task<> saveRecord(HttpClient &client, QString path, std::optional<QString> id, Json body)
{
    if (id)
        co_await write(client, QByteArrayLiteral("PATCH"), path + QLatin1Char('/') + *id,
                       std::move(body));
    else
        co_await write(client, QByteArrayLiteral("POST"), std::move(path), std::move(body));
}

} // namespace

QCoro::Task<QList<Customer>> fetchCustomers(HttpClient &client, QString search)
{
    HttpQuery query;
    const QString q = search.trimmed();
    // " ann " is sent as q=ann, while a text of blanks sends no `q` at all, the same request as an
    // empty search.
    if (!q.isEmpty())
        query.append({QStringLiteral("q"), q});
    const HttpReply reply = co_await getList(client, kCustomersPath, std::move(query));
    co_return readList<Customer>(reply, QStringLiteral("The customer list"));
}

CustomersListNotifier::CustomersListNotifier(AppScope &scope)
    : Notifier(scope), m_session(scope.get<ApiSessionNotifier>()),
      m_client(scope.get<HttpClient>()),
      m_family([this](QString search) { return load(std::move(search)); }, this)
{
    // The family reports its key as a QVariant; it is turned back into the search text for this
    // class's own signal.
    connect(&m_family, &FamilyBase::entryChanged, this,
            [this](const QVariant &key) { Q_EMIT entryChanged(key.toString()); });
    watch(m_session);
}

void CustomersListNotifier::build()
{
    // Entries of another session's workspace are no longer this operator's to see.
    m_family.invalidateAll();
}

QCoro::Task<QList<Customer>> CustomersListNotifier::load(QString search)
{
    // The empty list is cached like a loaded one; it gives way to real customers because build()
    // drops every entry when the session changes.
    if (!m_session.hasSession())
        co_return QList<Customer>{};
    co_return co_await fetchCustomers(m_client, std::move(search));
}

CustomerGroupsNotifier::CustomerGroupsNotifier(AppScope &scope)
    : AsyncNotifier(scope), m_session(scope.get<ApiSessionNotifier>()),
      m_client(scope.get<HttpClient>())
{
    watch(m_session);
}

void CustomerGroupsNotifier::build()
{
    if (!m_session.hasSession()) {
        // Comes before the empty list is set, so that a load begun under the earlier session does
        // not put its groups back afterwards.
        forgetRunningLoads();
        setState(AsyncValue<QList<CustomerGroup>>::data({}));
        return;
    }
    load(fetch());
}

QCoro::Task<QList<CustomerGroup>> CustomerGroupsNotifier::fetch()
{
    const HttpReply reply = co_await getList(m_client, kGroupsPath, {});
    co_return readList<CustomerGroup>(reply, QStringLiteral("The customer group list"));
}

QCoro::Task<> CustomersListNotifier::save(std::optional<QString> id, Json body)
{
    co_await saveRecord(m_client, kCustomersPath, std::move(id), std::move(body));
}

QCoro::Task<> CustomersListNotifier::remove(QString id)
{
    // `nullptr` becomes a JSON null, since write takes its body as a Json value.
    co_await write(m_client, QByteArrayLiteral("DELETE"), kCustomersPath + QLatin1Char('/') + id,
                   nullptr);
}

QCoro::Task<> CustomerGroupsNotifier::save(std::optional<QString> id, Json body)
{
    co_await saveRecord(m_client, kGroupsPath, std::move(id), std::move(body));
}

QCoro::Task<> CustomerGroupsNotifier::remove(QString id)
{
    co_await write(m_client, QByteArrayLiteral("DELETE"), kGroupsPath + QLatin1Char('/') + id,
                   nullptr);
}
