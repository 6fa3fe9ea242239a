/*
 * Builds made-up products and gets them into a scope's product state through the offline cache.
 * The constructor turns each product into a JSON row, has the queue store the rows, then sets a
 * session and waits until the products notifier holds n entries. Both waits run the event loop on
 * the calling thread, so a QCoreApplication must exist first.
 */
#include "large_catalogue.h"

#include "core/api/api_session_notifier.h"
#include "core/api/http_client_config.h"
#include "core/offline/offline_queue.h"
#include "features/pos/providers/products_notifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;

namespace large_catalogue
{

QList<Product> largeCatalogue(int n)
{
    QList<Product> products;
    products.reserve(n);
    for (int i = 0; i < n; ++i) {
        // The word changes with every product and the thing every twelve, so pairs repeat after
        // 144 and the trailing index keeps names distinct: i = 13 gives "Linen Shirt 13" in
        // Electronics.
        products.append(Product(
            {.id = QStringLiteral("prd_%1").arg(i),
             .name = QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(kWords[i % 12]), QLatin1String(kThings[(i / 12) % 12]))
                         .arg(i),
             .sku = QStringLiteral("SKU-%1").arg(100000 + i),
             .price = 1.5,
             .category = QLatin1String(kCategories[i % 7]),
             .stock = 10}));
    }
    return products;
}

LargeCatalogueScope::LargeCatalogueScope(int n)
{
    scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
        HttpClientConfig{QStringLiteral("https://127.0.0.1:1"), {}}));
    json rows = json::array();
    for (const Product &p : largeCatalogue(n)) {
        rows.push_back({{"id", p.id().toStdString()},
                        {"sku", p.sku().toStdString()},
                        {"name", p.name().toStdString()},
                        {"price", p.price()},
                        {"stock", p.stock()},
                        {"category_id", p.category().toStdString()}});
    }
    bool cached = false;
    // The rows are taken by value, so they live in the coroutine across the suspension; `done` is
    // a reference to the caller's local.
    auto write = [](OfflineQueue &queue, json list, bool &done) -> QCoro::Task<> {
        co_await queue.cacheProducts(std::move(list));
        done = true;
    };
    auto task = write(scope.get<OfflineQueue>(), std::move(rows), cached);
    auto &products = scope.get<ProductsNotifier>();
    // The rows must be stored before the session is set, since the load that follows reads them
    // back.
    waitFor([&] { return cached; });
    scope.get<ApiSessionNotifier>().set(
        ApiSession(QStringLiteral("token"), QStringLiteral("usr_owner"), QStringLiteral("tnt"),
                   QStringLiteral("cmp"), QStringLiteral("str")));
    waitFor([&] { return products.state().size() == n; });
    // waitFor also returns after 60 seconds without saying so, so the size is checked again.
    if (products.state().size() != n)
        qFatal("the catalogue did not load");
}

void LargeCatalogueScope::waitFor(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace large_catalogue
