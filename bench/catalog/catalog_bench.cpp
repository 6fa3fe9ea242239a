// Catalogue hot paths: reading one page of the catalogue with its stock balances, the product
// grid's filter over a large catalogue for one keystroke, and the same keystroke through the
// search notifier to the grid's list model.
#include "../support/large_catalogue.h"
#include "features/pos/listmodels/product_grid_model.h"
#include "features/pos/models/catalog_filter.h"
#include "features/pos/models/catalog_mapping.h"
#include "features/pos/providers/products_notifier.h"
#include "features/pos/providers/search_query_notifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalBlocker>
#include <benchmark/benchmark.h>
#include <memory>

using json = nlohmann::ordered_json;

namespace
{

using namespace large_catalogue;

json catalogueEntry(int i)
{
    json variants = json::array();
    for (const char *size : {"S", "M", "L", "XL"})
        variants.push_back({{"name", "Size"}, {"option", size}});
    for (const char *color : {"Black", "White", "Navy"})
        variants.push_back({{"name", "Color"}, {"option", color}});
    for (const char *fit : {"Regular", "Slim"})
        variants.push_back({{"name", "Fit"}, {"option", fit}});
    const std::string id = "prd_" + std::to_string(1000 + i);
    return {{"id", id},
            {"name", std::string(kWords[i % 12]) + " " + kThings[(i / 12) % 12]},
            {"sku", "SKU-" + std::to_string(100000 + i)},
            {"barcode", "2000000" + std::to_string(100000 + i)},
            {"price", std::to_string(10 + i % 90) + ".90"},
            {"cost", std::to_string(4 + i % 40) + ".45"},
            {"currency", "USD"},
            {"category_name", kCategories[i % 7]},
            {"brand_name", "Northline"},
            {"status", "active"},
            {"variants", variants},
            {"media_attachments",
             json::array({{{"id", "med_" + id},
                           {"path", "https://media.example/products/" + id + ".png"},
                           {"is_primary", true},
                           {"mime_type", "image/png"}}})}};
}

// 100 catalogue entries with three balances each (300), as the server sends them.
void BM_MapCatalogue100Products300Balances(benchmark::State &state)
{
    json products = json::array();
    json balances = json::array();
    for (int i = 0; i < 100; ++i) {
        products.push_back(catalogueEntry(i));
        const std::string id = "prd_" + std::to_string(1000 + i);
        balances.push_back(
            {{"product_id", id}, {"store_id", "str_a"}, {"available_quantity", 12.0}});
        balances.push_back(
            {{"product_id", id}, {"store_id", "str_a"}, {"available_quantity", "3.5"}});
        balances.push_back({{"product_id", id}, {"store_id", "str_a"}, {"available_quantity", 1}});
    }
    for (auto _ : state) {
        QList<Product> mapped = productsFromCatalog(products, balances);
        benchmark::DoNotOptimize(mapped);
    }
}
BENCHMARK(BM_MapCatalogue100Products300Balances)->Unit(benchmark::kMicrosecond);

// One keystroke over 50 000 products: the search text grows from "l" to "linen t".
void BM_FilterKeystroke50000Products(benchmark::State &state)
{
    static const CatalogFilter filter(largeCatalogue(50000));
    const QString typed = QStringLiteral("linen t");
    const QString category = state.range(0) ? QStringLiteral("Apparel") : allItemsCategory();
    const QString search = typed.left(state.range(1));
    for (auto _ : state) {
        QList<qsizetype> rows = filter.rows(category, search);
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel((category + " / \"" + search + "\" -> " +
                    QString::number(filter.rows(category, search).size()) + " rows")
                       .toStdString());
}
BENCHMARK(BM_FilterKeystroke50000Products)
    ->ArgsProduct({{0, 1}, {0, 1, 3, 7}})
    ->Unit(benchmark::kMicrosecond);

// A SKU typed in full: the text matches no name, one SKU.
void BM_FilterSku50000Products(benchmark::State &state)
{
    static const CatalogFilter filter(largeCatalogue(50000));
    const QString search = QStringLiteral("SKU-123456");
    for (auto _ : state) {
        QList<qsizetype> rows = filter.rows(allItemsCategory(), search);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_FilterSku50000Products)->Unit(benchmark::kMicrosecond);

// A new catalogue of 50 000 products (lower-cased keys), and the same after a stock change.
void BM_FilterIndex50000Products(benchmark::State &state)
{
    const QList<Product> products = largeCatalogue(50000);
    const CatalogFilter previous(products);
    QList<Product> afterSale = products;
    Product::Fields f = afterSale[10].fields();
    f.stock -= 1;
    afterSale[10] = Product(f);
    for (auto _ : state) {
        CatalogFilter filter =
            state.range(0) ? CatalogFilter(afterSale, &previous) : CatalogFilter(products);
        benchmark::DoNotOptimize(filter);
    }
    state.SetLabel(state.range(0) ? "after a stock change" : "new catalogue");
}
BENCHMARK(BM_FilterIndex50000Products)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One keystroke in the search field over 50 000 products: the search notifier changes, the grid's
// model filters and publishes its rows (inserts and removals, or one reset for large changes).
// Each step is timed from the text before it: "" -> "l", "l" -> "li", ..., "linen" -> "linen t",
// and the deleting step "linen t" -> "" that shows everything again.
void BM_SearchKeystrokeToGridModel50000Products(benchmark::State &state)
{
    static LargeCatalogueScope *s = new LargeCatalogueScope(50000);
    static ProductGridModel *model = new ProductGridModel(s->scope);
    SearchQueryNotifier &search = s->scope.get<SearchQueryNotifier>();
    const QString typed = QStringLiteral("linen t");
    const qsizetype to = state.range(0);
    const QString before = to == 0 ? typed : typed.left(std::max<qsizetype>(0, to - 1));
    const QString after = typed.left(to);
    for (auto _ : state) {
        state.PauseTiming();
        search.set(before);
        state.ResumeTiming();
        search.set(after);
        benchmark::DoNotOptimize(model->count());
    }
    state.SetLabel(
        ("\"" + before + "\" -> \"" + after + "\": " + QString::number(model->count()) + " rows")
            .toStdString());
}
BENCHMARK(BM_SearchKeystrokeToGridModel50000Products)
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMicrosecond);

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
