/*
 * Feeds small JSON replies to the catalogue mapping and checks the products, cache rows and filter
 * results that come out. The field tests send one entry through mapOne, which sums the stock
 * balances first and then maps the entry against those totals. The shape test hands two whole
 * replies to productsFromCatalog and expects malformed ones to throw. The cache test goes both
 * ways, from stored rows to products and from products to rows. The filter test runs one table
 * through three ways of filtering and expects them to agree. Tables of cases use SCOPED_TRACE to
 * name the failing row.
 */
#include "features/pos/models/catalog_filter.h"
#include "features/pos/models/catalog_format_error.h"
#include "features/pos/models/catalog_mapping.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace
{

// The balances default to an empty array, so tests that are not about stock can leave them out;
// such a product gets stock 0.
Product mapOne(const json &entry, const json &balances = json::array())
{
    return productFromCatalogEntry(entry, stockTotals(balances));
}

// The label goes under "name" and the value under "option". Both inner lists are pairs that start
// with a string, so nlohmann builds an object here and not an array of arrays.
json variant(const char *label, const char *value)
{
    return {{"name", label}, {"option", value}};
}

} // namespace

TEST(CatalogMapping, StockIsTheTruncatedSumOfTheProductsBalancesWithinLimits)
{
    struct Case {
        const char *name;
        json balances;
        qint64 stock;
    };
    // The sum is cut, not rounded, and held within 0 to 9999: 3.5 + "2.0" = 5.5 gives 5, and 4 -
    // 6.5 = -2.5 gives 0. Quantities may be numbers or numeric text. In the last row 1e308 + 1e308
    // is infinity as a double; converting that to an integer is undefined in C++, so the limit has
    // to apply before the conversion.
    const Case cases[] = {
        {"two locations, fraction dropped",
         json::parse(R"([{"product_id":"p1","available_quantity":3.5},
                         {"product_id":"p1","available_quantity":"2.0"}])"),
         5},
        {"above the limit", json::parse(R"([{"product_id":"p1","available_quantity":12000}])"),
         9999},
        {"negative total", json::parse(R"([{"product_id":"p1","available_quantity":4},
                         {"product_id":"p1","available_quantity":-6.5}])"),
         0},
        {"other products and odd entries ignored",
         json::parse(R"([{"product_id":"p2","available_quantity":7}, 3, "x", null,
                         {"available_quantity":9}, {"product_id":"p1","available_quantity":"1.9"}])"),
         1},
        {"unparsable quantity counts 0",
         json::parse(R"([{"product_id":"p1","available_quantity":"lots"},
                         {"product_id":"p1","available_quantity":null},
                         {"product_id":"p1","available_quantity":2}])"),
         2},
        {"an id of another product, as a number",
         json::parse(R"([{"product_id":1,"available_quantity":4}])"), 0},
        {"no balances", json::array(), 0},
        {"null balances body", json(nullptr), 0},
        {"sum overflowing to infinity",
         json::parse(R"([{"product_id":"p1","available_quantity":1e308},
                         {"product_id":"p1","available_quantity":1e308}])"),
         9999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mapOne({{"id", "p1"}}, c.balances).stock(), c.stock);
    }
    // An id given as a number is compared through its text form.
    EXPECT_EQ(
        mapOne({{"id", 1}}, json::parse(R"([{"product_id":"1","available_quantity":4}])")).stock(),
        4);
}

TEST(CatalogMapping, VariantsFeedSizesColorsAndOneThirdOption)
{
    // An expected {} is an empty list, while {""} is a list holding one empty value; the row with
    // a missing option depends on that difference.
    struct Case {
        const char *name;
        json variants;
        QStringList sizes, colors, third;
        QString thirdName;
    };
    // A label containing "size" in any case feeds the sizes, otherwise one containing "color"
    // feeds the colors, and the rest share the third option. "Colour" does not contain "color", so
    // it lands in the third group. That group has one name but collects values from different
    // labels: Milk/Oat, Fit/Slim, Milk/Oat gives the name "Milk", from the last label, and the
    // values Oat and Slim, with the repeated Oat dropped.
    const Case cases[] = {
        {"size, shoe size and the British spelling",
         {variant("Size", "M"), variant("Shoe size", "42"), variant("Colour", "Red")},
         {"M", "42"},
         {},
         {"Red"},
         "Colour"},
        {"color in any case, duplicates once",
         {variant("COLOR", "Black"), variant("Main color", "Black"), variant("color", "White")},
         {},
         {"Black", "White"},
         {},
         ""},
        {"size wins over color in one label", {variant("Color size", "L")}, {"L"}, {}, {}, ""},
        {"empty and missing labels are skipped",
         json::parse(R"([{"name":"","option":"x"},{"option":"y"},{"name":null,"option":"z"}])"),
         {},
         {},
         {},
         ""},
        {"several unrelated labels: last name, mixed values",
         {variant("Milk", "Oat"), variant("Fit", "Slim"), variant("Milk", "Oat")},
         {},
         {},
         {"Oat", "Slim"},
         "Milk"},
        {"missing option is an empty value", json::parse(R"([{"name":"Size"}])"), {""}, {}, {}, ""},
        {"null variants", json(nullptr), {}, {}, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Product p = mapOne({{"id", "p1"}, {"variants", c.variants}});
        EXPECT_EQ(p.sizes(), c.sizes);
        EXPECT_EQ(p.colors(), c.colors);
        EXPECT_EQ(p.thirdOptions(), c.third);
        EXPECT_EQ(p.thirdOptionName(), c.thirdName);
    }
}

TEST(CatalogMapping, ImageIsThePrimaryMediaElseTheFirst)
{
    struct Case {
        const char *name;
        json media;
        QString image;
    };
    // Two separate steps are covered. The search for a primary entry passes over non-objects and
    // accepts only a real true under "is_primary" or "primary". If it finds none, the fallback
    // looks at the first entry alone: when that is the plain text "a.png", the image stays empty
    // even though the second entry has a path. In the chosen entry "path" comes before "url", and
    // a null path counts as missing.
    const Case cases[] = {
        {"second is primary",
         json::parse(R"([{"path":"a.png","is_primary":false},{"path":"b.png","is_primary":true}])"),
         "b.png"},
        {"primary under the short key",
         json::parse(R"([{"path":"a.png"},{"path":"b.png","primary":true}])"), "b.png"},
        {"no primary: the first", json::parse(R"([{"path":"a.png"},{"path":"b.png"}])"), "a.png"},
        {"a primary flag that is not a boolean does not count",
         json::parse(R"([{"path":"a.png"},{"path":"b.png","is_primary":"true"}])"), "a.png"},
        {"url when there is no path", json::parse(R"([{"url":"u.png"}])"), "u.png"},
        {"path null: url", json::parse(R"([{"path":null,"url":"u.png"}])"), "u.png"},
        {"neither", json::parse(R"([{"id":"m1"}])"), ""},
        {"first is not an object", json::parse(R"(["a.png",{"path":"b.png"}])"), ""},
        {"non-object entries are passed over for the primary",
         json::parse(R"([7,{"path":"b.png","primary":true}])"), "b.png"},
        {"empty list", json::array(), ""},
        {"null", json(nullptr), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mapOne({{"id", "p1"}, {"media_attachments", c.media}}).imageUrl(), c.image);
    }
}

TEST(CatalogMapping, FieldsFallBackWhenAbsentOrUnreadable)
{
    // An empty object is still a valid entry and gives a product with fallback values. Designated
    // initializers leave the fields not listed here at their defaults.
    const Product bare = mapOne(json::object());
    EXPECT_EQ(bare, Product({.category = "General", .lowStockThreshold = 5}));

    // Covers the conversions on a filled entry: the number 17 becomes the id "17", and the text "
    // 19.90 " is read as 19.9 in spite of the spaces around it. With both names present,
    // category_name wins over brand_name.
    const Product full = mapOne(json::parse(
        R"({"id":17,"name":"Tee","sku":"APP-1","price":" 19.90 ","cost":8,
            "category_name":"Apparel","brand_name":"Northline"})"));
    EXPECT_EQ(full.id(), "17");
    EXPECT_EQ(full.name(), "Tee");
    EXPECT_EQ(full.sku(), "APP-1");
    EXPECT_DOUBLE_EQ(full.price(), 19.9);
    EXPECT_DOUBLE_EQ(full.costPrice(), 8.0);
    EXPECT_EQ(full.category(), "Apparel");

    EXPECT_EQ(mapOne({{"brand_name", "Basics"}}).category(), "Basics");
    // A null counts as absent at each step of the fallback, so the chain runs category_name, then
    // brand_name, then "General".
    EXPECT_EQ(mapOne({{"category_name", nullptr}, {"brand_name", "Basics"}}).category(), "Basics");
    EXPECT_EQ(mapOne({{"category_name", nullptr}, {"brand_name", nullptr}}).category(), "General");
    EXPECT_EQ(mapOne({{"price", "free"}, {"cost", nullptr}}).price(), 0.0);
    // A boolean is not read as a number; true must not become a price of 1.
    EXPECT_EQ(mapOne({{"price", true}}).price(), 0.0);
}

TEST(CatalogMapping, UnexpectedShapesFailTheWholeReply)
{
    // A valid reply, so that the throw below it can only come from the balances argument.
    const json good = json::parse(R"([{"id":"p1"}])");
    EXPECT_THROW(productsFromCatalog(json::parse(R"({"items":[]})"), json::array()),
                 CatalogFormatError);
    EXPECT_THROW(productsFromCatalog(good, json::parse(R"({"balances":[]})")), CatalogFormatError);
    // Inside an entry the rule is strict: variants must be a list of objects and media_attachments
    // a list. A null in either place is still accepted, as the tables above show. One bad entry
    // fails the call, so the caller gets no partial list.
    EXPECT_THROW(
        productsFromCatalog(json::parse(R"([{"id":"p1","variants":["Size"]}])"), json::array()),
        CatalogFormatError);
    EXPECT_THROW(
        productsFromCatalog(json::parse(R"([{"id":"p1","variants":"Size"}])"), json::array()),
        CatalogFormatError);
    EXPECT_THROW(
        productsFromCatalog(json::parse(R"([{"id":"p1","media_attachments":{}}])"), json::array()),
        CatalogFormatError);

    // Entries that are not objects are skipped; null bodies are empty lists.
    const auto products =
        productsFromCatalog(json::parse(R"([1,{"id":"p1"},"x",{"id":"p2"}])"), nullptr);
    // Fatal on purpose, because the next line reads index 1. Finding p2 there also shows that
    // skipped entries leave no gap and the order is kept.
    ASSERT_EQ(products.size(), 2);
    EXPECT_EQ(products[1].id(), "p2");
    EXPECT_TRUE(productsFromCatalog(nullptr, nullptr).isEmpty());
}

TEST(CatalogMapping, CachedRowsAndCacheRows)
{
    // The second row has null in every field but the id, the third has a price as text and a
    // fractional stock, and the last is not an object and must be dropped. category_id holds the
    // category's name here.
    const json rows = json::parse(R"([
        {"id":"p1","sku":"S1","name":"Tee","price":19.9,"stock":7,"category_id":"Apparel",
         "image_url":"http://x/p1.png"},
        {"id":"p2","sku":null,"name":null,"price":null,"stock":null,"category_id":null,
         "image_url":null},
        {"id":"p3","sku":"S3","name":"Odd","price":"2.5","stock":3.9,"category_id":"X",
         "image_url":""},
        "not a row"])");
    const QList<Product> products = productsFromCachedRows(rows);
    ASSERT_EQ(products.size(), 3);
    // Cached rows carry no variants, so the product gets the single size "One Size"; an entry
    // mapped from the catalogue without variants gets no sizes at all.
    EXPECT_EQ(products[0], Product({.id = "p1",
                                    .name = "Tee",
                                    .sku = "S1",
                                    .price = 19.9,
                                    .imageUrl = "http://x/p1.png",
                                    .category = "Apparel",
                                    .stock = 7,
                                    .sizes = {"One Size"}}));
    EXPECT_EQ(products[1], Product({.id = "p2", .category = "General", .sizes = {"One Size"}}));
    EXPECT_DOUBLE_EQ(products[2].price(), 2.5);
    EXPECT_EQ(products[2].stock(), 3);

    const QList<Product> catalogue{
        Product({.id = "a",
                 .name = "A",
                 .sku = "SA",
                 .price = 1.5,
                 .imageUrl = "i",
                 .category = "Bakery",
                 .stock = 4}),
        Product({.id = "b", .category = "Apparel"}),
        Product({.id = "c", .category = "Bakery"}),
    };
    // ordered_json compares objects as sequences of pairs, so the order of the keys is checked
    // here along with their values.
    EXPECT_EQ(productCacheRows(catalogue)[0],
              json::parse(R"({"id":"a","sku":"SA","name":"A","price":1.5,"stock":4,
                              "category_id":"Bakery","image_url":"i"})"));
    // Categories come out once each, in order of first appearance: Bakery, Apparel, Bakery gives
    // Bakery, then Apparel. Sorting them would fail this check.
    EXPECT_EQ(
        categoryCacheRows(catalogue),
        json::parse(R"([{"id":"Bakery","name":"Bakery"},{"id":"Apparel","name":"Apparel"}])"));
}

TEST(CatalogFilter, CategoryAndSearchTogether)
{
    // The entries are chosen to collide: "tee" occurs in a name and in a lower-case SKU, and
    // "Apparel" differs from "apparel" only by case.
    const QList<Product> catalogue{
        Product({.id = "1", .name = "Classic Tee", .sku = "APP-TEE-001", .category = "Apparel"}),
        Product({.id = "2", .name = "Flat White", .sku = "COF-FLW-001", .category = "Coffee"}),
        Product({.id = "3", .name = "Teapot", .sku = "KIT-001", .category = "Kitchen"}),
        Product({.id = "4", .name = "Sourdough", .sku = "tee-bread", .category = "Bakery"}),
        Product({.id = "5", .name = "Mug", .sku = "KIT-002", .category = "apparel"}),
        Product({.id = "6", .name = "Éclair", .sku = "BAK-ÉCL", .category = "Bakery"}),
    };
    struct Case {
        const char *name;
        QString category;
        QString search;
        QStringList ids;
    };
    // The category must match exactly, with "All Items" meaning no limit. The search looks in name
    // and category in any case, but in the SKU as typed: "TE" finds Tee, White and Teapot, yet not
    // the SKU "tee-bread". "whitetea" would match only if the end of product 2's name ran into the
    // start of product 3's.
    const Case cases[] = {
        {"everything", "All Items", "", {"1", "2", "3", "4", "5", "6"}},
        {"one category, exact case", "Apparel", "", {"1"}},
        {"unknown category", "Toys", "", {}},
        {"name, any case", "All Items", "TE", {"1", "2", "3"}},
        {"a lower-case search misses an upper-case SKU", "All Items", "app-tee", {}},
        {"the SKU as typed", "All Items", "APP-TEE", {"1"}},
        {"lower-case SKU text matches only that SKU", "All Items", "tee-b", {"4"}},
        {"category text, any case", "All Items", "APPAREL", {"1", "5"}},
        {"category and search", "Kitchen", "tea", {"3"}},
        {"category and search that exclude each other", "Coffee", "tee", {}},
        {"letters beyond ASCII, any case", "All Items", "ÉCLAIR", {"6"}},
        {"SKU beyond ASCII, as typed", "Bakery", "-ÉC", {"6"}},
        {"no match across two products", "All Items", "whitetea", {}},
        {"a lone surrogate", "All Items", QString(QChar(0xD800)), {}},
        {"a NUL", "All Items", QString(QChar(0)), {}},
    };
    // Built once and reused for the whole table, so a search must not leave anything behind that
    // changes the next one.
    const CatalogFilter filter(catalogue);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList ids;
        for (const Product &p : filterCatalog(catalogue, c.category, c.search))
            ids << p.id();
        EXPECT_EQ(ids, c.ids);
        // Asks about every product, not just the hits, so matches() must also reject what
        // filterCatalog left out.
        for (const Product &p : catalogue)
            EXPECT_EQ(CatalogFilter::matches(p, c.category, c.search), ids.contains(p.id()));
        EXPECT_EQ(filter.rows(c.category, c.search).size(), c.ids.size());
    }

    // A name that is not valid UTF-16 anywhere in the catalogue: the same results.
    QList<Product> odd = catalogue;
    // 0xDC00 is the second half of a surrogate pair standing alone, which makes the name invalid
    // UTF-16.
    odd.append(Product({.id = "7", .name = QString(QChar(0xDC00)) + "Tea", .category = "X"}));
    const CatalogFilter oddFilter(odd);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected rows are worked out with matches(), since c.ids does not know product 7,
        // which can join rows such as "everything". rows() returns positions in the list, in
        // ascending order, and not product ids.
        QList<qsizetype> expected;
        for (qsizetype i = 0; i < odd.size(); ++i) {
            if (CatalogFilter::matches(odd[i], c.category, c.search))
                expected << i;
        }
        EXPECT_EQ(oddFilter.rows(c.category, c.search), expected);
    }
}
