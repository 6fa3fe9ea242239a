// Sales hot paths: printing a 40-line receipt, and a cart change with 200 lines up to new totals
// (and up to what the cart panel shows).
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "features/pos/listmodels/cart_lines_model.h"
#include "features/pos/models/cart_panel_rules.h"
#include "features/pos/providers/active_features_notifier.h"
#include "features/pos/providers/active_order_notifier.h"
#include "features/pos/providers/active_tab_notifier.h"
#include "features/pos/providers/local_sync_tabs_binding.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/receipt/models/esc_pos_builder.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace
{

Product benchProduct(int i, qint64 stock)
{
    return Product({.id = QStringLiteral("product-%1").arg(i),
                    .name = QStringLiteral("Product number %1").arg(i),
                    .sku = QStringLiteral("SKU%1").arg(i),
                    .price = 1.25 + i * 0.37,
                    .stock = stock});
}

void BM_EscPosSaleReceipt40Lines(benchmark::State &state)
{
    Order::Fields fields;
    fields.id = QStringLiteral("ORD-123456");
    for (int i = 0; i < 40; ++i)
        fields.items.append(CartItem({.product = benchProduct(i, 100), .quantity = 1 + i % 4}));
    fields.customerName = QStringLiteral("Ann Lee");
    fields.discountType = DiscountType::percentage;
    fields.discountValue = 10;
    fields.paymentMethod = QStringLiteral("card");
    fields.createdAt = QDateTime(QDate(2026, 1, 15), QTime(9, 5, 7));
    const Order order(fields);
    const QString cashier = QStringLiteral("Maria Lopez");
    const QString tagline = QStringLiteral("Thank you for shopping with us!");

    for (auto _ : state) {
        QByteArray bytes = EscPosBuilder::buildReceipt(cashier, tagline, order);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EscPosSaleReceipt40Lines)->Unit(benchmark::kMicrosecond);

// addItem on a cart of 200 lines (the matching line is the last one, so the whole cart is
// scanned), which recomputes the active tab and the active order, then reads the new totals.
// The LAN link listens to the tabs as in the register.
void BM_AddItemWithActiveOrder200Lines(benchmark::State &state)
{
    AppScope scope;
    installFakePlatform(scope);
    scope.get<LocalSyncTabsBinding>();
    auto &tabs = scope.get<OrderTabsNotifier>();
    auto &activeOrder = scope.get<ActiveOrderNotifier>();
    constexpr qint64 kStock = 1'000'000'000'000;
    QList<Product> products;
    for (int i = 0; i < 200; ++i) {
        products.append(benchProduct(i, kStock));
        tabs.addItem(products.last());
    }
    if (activeOrder.state().items().size() != 200)
        state.SkipWithError("cart setup failed");
    const Product &last = products.last();

    for (auto _ : state) {
        tabs.addItem(last);
        const Order &order = activeOrder.state();
        benchmark::DoNotOptimize(order.subtotal());
        benchmark::DoNotOptimize(order.discountAmount());
        benchmark::DoNotOptimize(order.taxAmount());
        benchmark::DoNotOptimize(order.total());
    }
}
BENCHMARK(BM_AddItemWithActiveOrder200Lines)->Unit(benchmark::kMicrosecond);

// A tap on a product card with 200 lines in the cart, as the cart panel sees it: addItem, the
// active order's totals, the lines model's row update (the matching last line is replaced: one
// dataChanged) and the panel's texts.
void BM_TapProductCartPanel200Lines(benchmark::State &state)
{
    AppScope scope;
    installFakePlatform(scope);
    scope.get<LocalSyncTabsBinding>();
    auto &tabs = scope.get<OrderTabsNotifier>();
    auto &activeTab = scope.get<ActiveTabNotifier>();
    auto &activeOrder = scope.get<ActiveOrderNotifier>();
    auto &features = scope.get<ActiveFeaturesNotifier>();
    CartLinesModel lines;
    QObject::connect(&activeOrder, &Notifier::stateChanged, &lines,
                     [&] { lines.setLines(activeOrder.state().items()); });
    constexpr qint64 kStock = 1'000'000'000'000;
    QList<Product> products;
    for (int i = 0; i < 200; ++i) {
        products.append(benchProduct(i, kStock));
        tabs.addItem(products.last());
    }
    if (lines.rowCount() != 200)
        state.SkipWithError("cart setup failed");
    const Product &last = products.last();
    int changedRows = 0;
    QObject::connect(&lines, &QAbstractItemModel::dataChanged, &lines,
                     [&](const QModelIndex &from, const QModelIndex &to) {
                         changedRows += to.row() - from.row() + 1;
                     });

    for (auto _ : state) {
        tabs.addItem(last);
        cartpanel::PanelInputs in;
        in.tab = activeTab.state();
        in.order = activeOrder.state();
        in.tabCount = tabs.tabs().size();
        in.features = features.state();
        cartpanel::PanelView view = cartpanel::panelView(in);
        benchmark::DoNotOptimize(view);
    }
    if (changedRows != int(state.iterations()))
        state.SkipWithError("the lines model did not change exactly one row per tap");
}
BENCHMARK(BM_TapProductCartPanel200Lines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
