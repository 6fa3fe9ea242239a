/*
 * Keeps the catalogue list in step with the session and the local stock changes. build() advances
 * m_sessionEpoch, empties the list and schedules refresh(), which starts loadFromBackend(). That
 * coroutine fetches products, then balances, joins both into Product values, publishes them and
 * hands them to the offline queue; a failure anywhere on that path leads to the cached rows
 * instead. After each wait it checks that the notifier still exists and that its epoch is still
 * current before it touches the state.
 */
#include "features/pos/providers/products_notifier.h"

#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/offline/offline_queue.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "core/state/run_soon.h"
#include "core/state/start_detached.h"
#include "features/pos/models/catalog_format_error.h"
#include "features/pos/models/catalog_mapping.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <utility>

using Json = nlohmann::ordered_json;

namespace
{

const QString kProductsPath = QStringLiteral("/api/v1/ims/catalog/products");
const QString kBalancesPath = QStringLiteral("/api/v1/ims/inventory/balances");

// A list reply's body; one that is not JSON is a failure (a null body is an empty list).
Json listReply(HttpReply reply, const char *what)
{
    if (reply.bodyNotJson)
        throw CatalogFormatError(std::string(what) + " is not JSON");
    // The body is a member of reply, so without std::move the return would copy the whole JSON
    // tree.
    return std::move(reply.body);
}

// A negative quantity raises the stock. With a maximum of 9999, stock 3 and quantity 5 give 0,
// while stock 9990 and quantity -20 give 9999, because 9990 is above 9999 - 20. The final clamp
// also lifts a negative starting stock to 0.
qint64 lowered(qint64 stock, qint64 quantity)
{
    // Saturating, so no stock and quantity can overflow the difference.
    qint64 next = 0;
    if (quantity >= 0)
        next = quantity >= stock ? 0 : stock - quantity;
    else
        next = stock > kMaxStock + quantity ? kMaxStock : stock - quantity;
    return std::clamp<qint64>(next, 0, kMaxStock);
}

} // namespace

ProductsNotifier::ProductsNotifier(AppScope &scope)
    : StateNotifier(scope), m_session(scope.get<ApiSessionNotifier>()),
      m_client(scope.get<HttpClient>()), m_queue(scope.get<OfflineQueue>())
{
    watch(m_session);
}

void ProductsNotifier::build()
{
    // Advanced before the state is emptied, so a load still waiting for a reply is already stale
    // and cannot refill the list.
    const quint64 epoch = ++m_sessionEpoch;
    setState({});
    if (!m_session.hasSession())
        return;
    runSoon(this, [this, epoch] {
        // A later session change scheduled a load of its own.
        if (isCurrent(epoch))
            refresh();
    });
}

// The returned task is dropped; a QCoro task starts at once and runs on without its handle.
void ProductsNotifier::refresh()
{
    loadFromBackend();
}

QCoro::Task<> ProductsNotifier::loadFromBackend()
{
    QPointer<ProductsNotifier> self(this);
    const quint64 epoch = m_sessionEpoch;
    HttpClient &client = m_client;

    std::exception_ptr failure;
    try {
        auto productsRequest = client.sendForReply(
            "GET", kProductsPath, HttpQuery{{QStringLiteral("limit"), QStringLiteral("100")}},
            nullptr, {});
        const Json productsBody =
            listReply(co_await std::move(productsRequest), "The product list");
        // The order of the two tests matters: self turns null when the notifier is destroyed
        // during the wait, and isCurrent() reads a member.
        if (!self || !self->isCurrent(epoch))
            co_return;
        auto balancesRequest = client.sendForReply("GET", kBalancesPath, {}, nullptr, {});
        const Json balancesBody =
            listReply(co_await std::move(balancesRequest), "The stock balances");
        if (!self || !self->isCurrent(epoch))
            co_return;

        QList<Product> products = productsFromCatalog(productsBody, balancesBody);
        setState(products);
        // An empty catalogue is published like any other but starts no cache writes.
        if (!products.isEmpty())
            cacheInBackground(products);
        co_return;
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the exception is kept here and the
        // cache is read after the handler.
        failure = std::current_exception();
    }
    // A failure that arrives after the session changed (its own 401 included) is no longer
    // this catalogue's concern.
    if (!self || !self->isCurrent(epoch))
        co_return;

    qWarning().noquote()
        << QStringLiteral("Failed to load products from backend, trying local SQLite cache: ") +
               errorText(failure);
    OfflineQueue &queue = m_queue;
    Json rows;
    std::exception_ptr readFailure;
    try {
        auto read = queue.getCachedProducts();
        rows = co_await std::move(read);
    } catch (...) {
        readFailure = std::current_exception();
    }
    // Tested before the read failure is looked at, so a stale load ends without logging or
    // publishing anything.
    if (!self || !self->isCurrent(epoch))
        co_return;
    if (readFailure) {
        qWarning().noquote() << QStringLiteral("Failed to read SQLite product cache: ") +
                                    errorText(readFailure);
        co_return;
    }
    // With no cached rows the state stays as it is, so a failed refresh in the same session keeps
    // the list already shown.
    QList<Product> cached = productsFromCachedRows(rows);
    if (!cached.isEmpty())
        setState(std::move(cached));
}

void ProductsNotifier::updateStock(const QString &productId, qint64 quantity)
{
    // The edit is made on a copy and published once after the loop, so listeners do not see a
    // half-updated list.
    QList<Product> next = state();
    for (qsizetype i = 0; i < next.size(); ++i) {
        const Product &product = std::as_const(next)[i];
        if (product.id() != productId)
            continue;
        Product::Fields f = product.fields();
        f.stock = lowered(f.stock, quantity);
        f.lowStockThreshold = 5;
        next[i] = Product(std::move(f));
    }
    setState(std::move(next));
}

void ProductsNotifier::cacheInBackground(const QList<Product> &products)
{
    // Started without waiting; each write logs its own failure and never touches the catalogue.
    startDetached(m_queue.cacheProducts(productCacheRows(products)),
                  QStringLiteral("Failed to cache products"));
    startDetached(m_queue.cacheCategories(categoryCacheRows(products)),
                  QStringLiteral("Failed to cache categories"));
}
