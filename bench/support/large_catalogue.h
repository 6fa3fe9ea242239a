#pragma once

// A large synthetic catalogue for the benchmarks, and a register scope that holds it.

#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "features/pos/models/product.h"

#include <QList>
#include <functional>

namespace large_catalogue
{

inline const char *const kCategories[] = {"Apparel",     "Footwear", "Coffee",     "Bakery",
                                          "Accessories", "Pharmacy", "Electronics"};
inline const char *const kWords[] = {"Classic", "Linen", "Running",  "Sourdough",
                                     "Oat",     "Smart", "Travel",   "Herbal",
                                     "Canvas",  "Denim", "Espresso", "Leather"};
inline const char *const kThings[] = {"Tee", "Shirt", "Shoe",    "Loaf",   "Latte", "Watch",
                                      "Mug", "Tea",   "Sneaker", "Jacket", "Cup",   "Boot"};

// `n` products over seven categories, named "<word> <thing> <i>", SKU "SKU-<100000 + i>", no
// pictures.
[[nodiscard]] QList<Product> largeCatalogue(int n);

// A register scope whose catalogue holds `n` products: cached rows read back after a load that
// cannot reach the server (the quickest way to fill the catalogue without one).
struct LargeCatalogueScope {
    AppScope scope;
    FakePlatform fakes = installFakePlatform(scope);

    explicit LargeCatalogueScope(int n);

    static void waitFor(const std::function<bool()> &done);
};

} // namespace large_catalogue
