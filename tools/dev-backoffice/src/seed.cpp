/*
 * Builds the demo workspace from constants: tenants, stores, accounts, products and stock
 * balances. buildSeed fills a WorkspaceData in that order, because the balances are derived from
 * the products already in it. A product's place in productRows becomes its number, and that number
 * drives its id, barcode, hue and stock. Apart from the random salts in the account hashes, every
 * call gives the same data.
 */
#include "workspace_data.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace devbo
{
namespace
{

constexpr const char *kTenant = "tnt_vidivo_demo";
constexpr const char *kOtherTenant = "tnt_other_demo";
constexpr const char *kDemoPassword = "demo1234";

// Each account gets the same demo password, hashed anew with its own salt. A null pin leaves the
// account's pin at its default instead of hashing an empty text. The tenant comes last, so an
// account of the other tenant has to pass its store list too, even an empty one.
Account account(std::string userId, std::string email, std::optional<std::string> name,
                std::string role, std::string status, const char *pin,
                std::vector<std::string> stores = {}, const char *tenant = kTenant)
{
    Account a;
    a.userId = std::move(userId);
    a.tenantId = tenant;
    a.email = std::move(email);
    a.displayName = std::move(name);
    a.role = std::move(role);
    a.status = std::move(status);
    a.password = SecretHash::of(kDemoPassword);
    if (pin) {
        a.pin = SecretHash::of(pin);
    }
    a.storeIds = std::move(stores);
    return a;
}

// Flattens the groups into one list of label and value pairs, in the order written. Values add up
// and are not combined: four sizes and three colours give 7 entries, not 12.
std::vector<Variant>
options(std::initializer_list<std::pair<const char *, std::vector<const char *>>> groups)
{
    std::vector<Variant> out;
    for (const auto &[label, values] : groups) {
        for (const char *v : values) {
            out.push_back({label, v});
        }
    }
    return out;
}

// One catalogue row, filled by position in productRows. The media kind comes last with a default,
// so just the rows that differ from Primary name it.
struct ProductRow {
    const char *name;
    const char *sku;
    double price;
    std::optional<std::string> category;
    std::optional<std::string> brand;
    std::vector<Variant> variants;
    MediaKind media = MediaKind::Primary;
};

// Prices are kept as text with two decimals, so 24.00 becomes "24.00" and its cost at 45 percent
// "10.80".
std::string money(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The order of the rows is part of the data: the first is product 1 and the last product 60. The
// stock lists in buildSeed name products by these numbers, and the seeded sales pick them by
// position. Inserting, removing or moving a row therefore changes ids and barcodes and gives stock
// levels to other goods; a new row is best added at the end.
std::vector<ProductRow> productRows()
{
    // Value lists shared by several rows; changing one changes the variants of every product that
    // uses it.
    const std::vector<const char *> sizes = {"S", "M", "L", "XL"};
    const std::vector<const char *> shoeSizes = {"38", "39", "40", "41", "42", "43", "44"};
    const std::vector<const char *> cups = {"Small", "Medium", "Large"};
    const std::vector<const char *> milk = {"Whole", "Oat", "Soy"};
    const std::vector<const char *> basic = {"Black", "White", "Navy"};
    const std::string apparel = "Apparel", footwear = "Footwear", coffee = "Coffee",
                      bakery = "Bakery", accessories = "Accessories", pharmacy = "Pharmacy",
                      electronics = "Electronics";
    // A nullopt in the fourth or fifth place means no category or no brand, and empty braces mean
    // no variants. The last five rows have no category, and three of those have no brand either.
    return {
        {"Classic Tee", "APP-TEE-001", 19.90, apparel, "Northline",
         options({{"Size", sizes}, {"Color", basic}})},
        {"V-Neck Tee", "APP-TEE-002", 21.50, apparel, "Northline",
         options({{"Size", sizes}, {"Color", {"White", "Grey"}}})},
        {"Oversized Tee", "APP-TEE-003", 24.00, apparel, "Northline",
         options({{"Size", sizes}, {"Color", {"Sand", "Black"}}, {"Fit", {"Relaxed", "Boxy"}}})},
        {"Zip Hoodie", "APP-HOD-001", 54.90, apparel, "Northline",
         options({{"Size", sizes}, {"Color", {"Grey", "Forest"}}})},
        {"Pullover Hoodie", "APP-HOD-002", 49.90, apparel, "Northline",
         options({{"Size", sizes}, {"Color", basic}})},
        {"Denim Jacket", "APP-JKT-001", 89.00, apparel, "Bluecoast",
         options({{"Size", sizes}, {"Color", {"Indigo", "Stone"}}})},
        {"Chino Trousers", "APP-TRS-001", 59.00, apparel, "Bluecoast",
         options({{"Waist Size", {"30", "32", "34", "36"}},
                  {"Color", {"Khaki", "Navy"}},
                  {"Length", {"Regular", "Long"}}})},
        {"Linen Shirt", "APP-SHT-001", 45.00, apparel, "Bluecoast",
         options({{"Size", sizes}, {"Color", {"White", "Sky"}}, {"Fit", {"Regular", "Slim"}}})},
        {"Rain Jacket", "APP-JKT-002", 79.50, apparel, "Northline",
         options({{"Size", sizes}, {"Color", {"Yellow", "Black"}}})},
        {"Knit Beanie", "APP-HAT-001", 14.90, apparel, "Northline",
         options({{"Color", {"Red", "Grey", "Black"}}})},
        {"Canvas Sneaker", "FTW-SNK-001", 64.90, footwear, "Stride",
         options({{"Shoe Size", shoeSizes}, {"Colour", {"White", "Black"}}})},
        {"Running Shoe", "FTW-RUN-001", 109.00, footwear, "Stride",
         options({{"Shoe Size", shoeSizes}, {"Color", {"Blue", "Lime"}}}),
         MediaKind::SecondIsPrimary},
        {"Leather Boot", "FTW-BOT-001", 149.00, footwear, "Stride",
         options({{"Shoe Size", shoeSizes}, {"Color", {"Brown", "Black"}}})},
        {"Slide Sandal", "FTW-SND-001", 29.00, footwear, "Stride",
         options({{"Shoe Size", shoeSizes}})},
        {"Trail Runner", "FTW-TRL-001", 119.00, footwear, "Stride",
         options({{"Shoe Size", shoeSizes},
                  {"Color", {"Olive", "Orange"}},
                  {"Width", {"Regular", "Wide"}}})},
        {"Loafer", "FTW-LOF-001", 99.00, footwear, "Stride",
         options({{"Shoe Size", shoeSizes}, {"Color", {"Tan"}}})},
        {"Espresso", "COF-ESP-001", 2.80, coffee, std::nullopt,
         options({{"Shots", {"Single", "Double"}}})},
        {"Cappuccino", "COF-CAP-001", 3.90, coffee, std::nullopt,
         options({{"Size", cups}, {"Milk", milk}})},
        {"Flat White", "COF-FLW-001", 4.10, coffee, std::nullopt,
         options({{"Size", {"Small", "Medium"}}, {"Milk", milk}})},
        {"Caff\u00e8 Latte", "COF-LAT-001", 4.20, coffee, std::nullopt,
         options({{"Size", cups}, {"Milk", milk}})},
        {"Mocha", "COF-MOC-001", 4.60, coffee, std::nullopt,
         options({{"Size", cups}, {"Milk", milk}})},
        {"Cold Brew", "COF-CBR-001", 4.40, coffee, std::nullopt, options({{"Size", cups}})},
        {"Chai Latte", "COF-CHA-001", 4.30, coffee, std::nullopt,
         options({{"Size", cups}, {"Milk", milk}})},
        {"Hot Chocolate", "COF-HOT-001", 3.70, coffee, std::nullopt,
         options({{"Size", cups}, {"Topping", {"Cream", "Marshmallow"}}})},
        {"Butter Croissant", "BAK-CRO-001", 2.60, bakery, std::nullopt, {}},
        {"Pain au Chocolat", "BAK-PAC-001", 2.90, bakery, std::nullopt, {}},
        {"Blueberry Muffin", "BAK-MUF-001", 3.20, bakery, std::nullopt, {}},
        {"Cinnamon Roll", "BAK-CIN-001", 3.50, bakery, std::nullopt, {}},
        {"Sourdough Loaf", "BAK-SOU-001", 6.90, bakery, std::nullopt,
         options({{"Slicing", {"Whole", "Sliced"}}})},
        {"Banana Bread", "BAK-BAN-001", 3.10, bakery, std::nullopt, {}},
        {"Almond Cookie", "BAK-COO-001", 1.90, bakery, std::nullopt, {}},
        {"Cheese Scone", "BAK-SCO-001", 2.70, bakery, std::nullopt, {}},
        {"Tote Bag", "ACC-TOT-001", 18.00, accessories, "Carryall",
         options({{"Color", {"Natural", "Black"}}, {"Material", {"Canvas", "Jute"}}}),
         MediaKind::UrlOnly},
        {"Leather Wallet", "ACC-WAL-001", 39.00, accessories, "Carryall",
         options({{"Color", {"Brown", "Black"}}})},
        {"Canvas Belt", "ACC-BLT-001", 22.00, accessories, "Carryall",
         options({{"Size", {"S", "M", "L"}}, {"Color", {"Olive", "Navy"}}})},
        {"Sunglasses", "ACC-SUN-001", 59.00, accessories, "Lumen",
         options({{"Color", {"Tortoise", "Black"}}, {"Lens", {"Grey", "Brown", "Polarised"}}})},
        {"Wool Scarf", "ACC-SCF-001", 34.00, accessories, "Lumen",
         options({{"Color", {"Camel", "Charcoal"}}})},
        {"Baseball Cap", "ACC-CAP-001", 19.00, accessories, "Northline",
         options({{"Color", basic}})},
        {"Umbrella", "ACC-UMB-001", 25.00, accessories, "Carryall",
         options({{"Color", {"Black", "Red"}}, {"Style", {"Compact", "Long"}}})},
        {"Water Bottle", "ACC-BOT-001", 16.50, accessories, "Carryall",
         options({{"Color", {"Steel", "Mint"}}, {"Capacity", {"500 ml", "750 ml"}}})},
        {"Pain Relief Tablets", "PHA-PAI-001", 5.49, pharmacy, "Medica",
         options({{"Pack", {"10 tablets", "20 tablets"}}}), MediaKind::None},
        {"Vitamin C 1000", "PHA-VIT-001", 8.99, pharmacy, "Medica",
         options({{"Pack", {"30 tablets", "60 tablets"}}})},
        {"Hand Sanitizer", "PHA-SAN-001", 3.99, pharmacy, "Medica",
         options({{"Size", {"50 ml", "250 ml"}}})},
        {"Sunscreen SPF 50", "PHA-SUN-001", 12.49, pharmacy, "Medica", {}},
        {"Throat Lozenges", "PHA-LOZ-001", 4.29, pharmacy, "Medica",
         options({{"Flavour", {"Honey", "Mint"}}})},
        {"Bandage Strips", "PHA-BND-001", 3.49, pharmacy, "Medica", {}},
        {"Allergy Relief", "PHA-ALL-001", 7.99, pharmacy, "Medica", {}},
        {"Lip Balm", "PHA-LIP-001", 2.99, pharmacy, "Medica",
         options({{"Flavour", {"Original", "Cherry"}}})},
        {"Wireless Earbuds", "ELC-EAR-001", 79.00, electronics, "Voltway",
         options({{"Color", {"White", "Black"}}})},
        {"USB-C Cable", "ELC-CBL-001", 12.00, electronics, "Voltway",
         options({{"Length", {"1 m", "2 m"}}})},
        {"Power Bank", "ELC-PWR-001", 39.00, electronics, "Voltway",
         options({{"Capacity", {"10000 mAh", "20000 mAh"}}})},
        {"Phone Case", "ELC-CAS-001", 24.00, electronics, "Voltway",
         options({{"Color", {"Clear", "Black"}}, {"Model", {"Model A", "Model B"}}})},
        {"Bluetooth Speaker", "ELC-SPK-001", 59.00, electronics, "Voltway",
         options({{"Color", {"Blue", "Grey"}}})},
        {"Smart Watch", "ELC-WAT-001", 199.00, electronics, "Voltway",
         options({{"Case Size", {"40 mm", "44 mm"}},
                  {"Color", {"Black", "Silver"}},
                  {"Band", {"Sport", "Leather"}}})},
        {"Charging Pad", "ELC-CHG-001", 29.00, electronics, "Voltway", {}},
        {"Reusable Cup", "GEN-CUP-001", 9.90, std::nullopt, "Vidivo Basics",
         options({{"Color", {"Sage", "Clay"}}})},
        {"Notebook A5", "GEN-NTB-001", 6.50, std::nullopt, "Vidivo Basics", {}},
        {"Gift Wrap", "GEN-WRP-001", 1.50, std::nullopt, std::nullopt, {}, MediaKind::None},
        {"Gift Card 25", "GEN-GFT-025", 25.00, std::nullopt, std::nullopt, {}, MediaKind::None},
        {"Carrier Bag", "GEN-BAG-001", 0.20, std::nullopt, std::nullopt, {}, MediaKind::None},
    };
}

// Makes a 13-digit barcode from a fixed 200, the number padded to nine digits, and a check digit.
// The number must not exceed nine digits, or the body would be cut short.
std::string ean13(int n)
{
    // Twelve digits and the terminating NUL.
    char body[13];
    std::snprintf(body, sizeof body, "200%09d", n);
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        // Digits weigh 1 and 3 in turn from the left. For n = 1 the body is 200000000001, so the
        // sum is 2 * 1 + 1 * 3 = 5 and the check digit is 5.
        sum += (body[i] - '0') * (i % 2 ? 3 : 1);
    }
    // The outer remainder handles a sum that is already a multiple of ten: n = 6 gives 2 + 18 =
    // 20, and 10 - 0 has to become the digit 0, not 10.
    return std::string(body) + char('0' + (10 - sum % 10) % 10);
}

} // namespace

// Runs 21 PBKDF2 derivations per call: nine passwords, eight PINs, one MFA code and three recovery
// codes. Adding accounts lengthens each call accordingly.
WorkspaceData buildSeed()
{
    WorkspaceData d;
    d.tenants = {{kTenant, "Vidivo Demo Workspace", 4}, {kOtherTenant, "Other Demo Workspace", 4}};
    // Store ids are repeated as plain text in the accounts and balances below and in the sales
    // seed, so renaming one means changing it in all of those places. Three stores belong to the
    // demo tenant, one of them inactive, and one to the other tenant.
    d.stores = {
        {"str_downtown", kTenant, "cmp_vidivo_retail", "Downtown Store", "DTN", "active",
         "12 Market Street", "America/New_York"},
        {"str_harbour", kTenant, "cmp_vidivo_retail", "Harbour Store", "HBR", "active",
         "3 Pier Road", "America/New_York"},
        {"str_airport", kTenant, "cmp_vidivo_travel", "Airport Kiosk", "APT", "inactive",
         "Terminal 2, Gate B", "America/New_York"},
        {"str_other_main", kOtherTenant, "cmp_other", "Other Main Store", "OTH", "active",
         "1 Elsewhere Lane", "Europe/London"},
    };

    d.accounts.push_back(
        account("usr_owner", "owner@vidivo.test", "Olivia Owner", "owner", "active", "1111"));
    d.accounts.push_back(
        account("usr_admin", "admin@vidivo.test", "Adrian Admin", "admin", "active", "2222"));
    // Members with store ids are tied to those stores; the owner and admin accounts pass no list
    // and keep it empty.
    d.accounts.push_back(account("usr_cashier", "cashier@vidivo.test", "Casey Cashier", "member",
                                 "active", "3333", {"str_downtown", "str_harbour"}));
    d.accounts.push_back(account("usr_single", "single@vidivo.test", "Sam Single", "member",
                                 "active", "4444", {"str_downtown"}));
    // Built as a local first, since the second factor has to be added before the account is moved
    // into the list. The code and the recovery codes are stored as hashes, like the password.
    Account mfa = account("usr_mfa", "mfa@vidivo.test", "Morgan Secure", "admin", "active", "5555");
    mfa.mfa = true;
    mfa.mfaCode = SecretHash::of("246810");
    for (const char *code : {"RECOVER-0001", "RECOVER-0002", "RECOVER-0003"}) {
        mfa.recoveryCodes.push_back(SecretHash::of(code));
    }
    d.accounts.push_back(std::move(mfa));
    // Has a password and PIN like the others; its status is what marks it as inactive.
    d.accounts.push_back(account("usr_former", "former@vidivo.test", "Frankie Former", "member",
                                 "inactive", "6666"));
    // Has no display name, so code that shows accounts has to cope with an empty optional.
    d.accounts.push_back(account("usr_noname", "noname@vidivo.test", std::nullopt, "member",
                                 "active", "7777", {"str_harbour"}));
    d.accounts.push_back(
        account("usr_viewer", "viewer@vidivo.test", "Val Viewer", "viewer", "active", nullptr));
    // The empty braces fill the store list so that the tenant argument can be reached.
    d.accounts.push_back(account("usr_other_owner", "owner@other.test", "Otto Other", "owner",
                                 "active", "9999", {}, kOtherTenant));

    int n = 0;
    // The reference is not const so that the variants can be moved out of each row; the temporary
    // vector lives until the loop ends.
    for (auto &row : productRows()) {
        // Raised before use, so numbering starts at 1 and the first row becomes prd_001.
        ++n;
        Product p;
        char id[16];
        std::snprintf(id, sizeof id, "prd_%03d", n);
        p.id = id;
        p.tenantId = kTenant;
        p.name = row.name;
        p.sku = row.sku;
        p.barcode = ean13(n);
        p.price = money(row.price);
        p.cost = money(row.price * 0.45);
        p.categoryName = row.category;
        p.brandName = row.brand;
        p.variants = std::move(row.variants);
        p.media = row.media;
        // Steps of 37 share no factor with 360, so hues do not repeat for the first 360 products.
        // Product 10 gets 370 % 360 = 10.
        p.hue = (n * 37) % 360;
        d.products.push_back(std::move(p));
    }
    // The other tenant's products go after the demo catalogue, so they do not disturb the
    // positions the sales seed uses. With fewer than 60 demo rows they would slide into that
    // range.
    int otherIndex = 0;
    for (const char *other : {"Other Tea", "Other Scone"}) {
        ++otherIndex;
        Product p;
        p.id = "prd_oth_" + std::to_string(otherIndex);
        p.tenantId = kOtherTenant;
        p.name = other;
        p.sku = "OTH-" + std::to_string(otherIndex);
        // Starting at 901 keeps these barcodes apart from those of the demo products, which use
        // the row number.
        p.barcode = ean13(900 + otherIndex);
        p.price = "3.00";
        p.cost = "1.00";
        p.categoryName = "Other";
        p.hue = 200;
        d.products.push_back(std::move(p));
    }

    // Stock per store: out of stock everywhere, low in one store, and split over two locations.
    const std::vector<int> outOfStock = {6, 14, 26, 45, 53};
    const std::vector<int> low = {3, 13, 22, 30, 47, 51, 57};
    for (const Product &p : d.products) {
        // Must come before the id is parsed: the text after the first four characters of prd_oth_1
        // is not a number, and atoi would return 0.
        if (p.tenantId == kOtherTenant) {
            d.balances.push_back({p.id, "str_other_main", "Shelf", 20});
            continue;
        }
        // Skips the four characters of "prd_"; atoi reads the rest as decimal despite leading
        // zeros, so prd_007 gives 7.
        const int idx = std::atoi(p.id.c_str() + 4);
        const bool out = std::find(outOfStock.begin(), outOfStock.end(), idx) != outOfStock.end();
        const bool isLow = std::find(low.begin(), low.end(), idx) != low.end();
        // Out of stock wins over low. Low products get 1 to 5 pieces and the others 12 to 51:
        // product 3 gets 1 + 3 = 4, and product 1 gets 12 + 7 = 19.
        const double downtown = out ? 0 : isLow ? 1 + idx % 5 : 12 + (idx * 7) % 40;
        // Low stock is a Downtown matter, so isLow plays no part here. Harbour gets 6 to 35 pieces
        // unless the product is out: product 3 gets 6 + 33 % 30 = 9.
        const double harbour = out ? 0 : 6 + (idx * 11) % 30;
        d.balances.push_back({p.id, "str_downtown", "Shelf", downtown});
        d.balances.push_back({p.id, "str_harbour", "Shelf", harbour});
        d.balances.push_back({p.id, "str_airport", "Shelf", out ? 0.0 : 3.0});
        // Relies on the three balances just pushed being the last ones, in the order Downtown,
        // Harbour, Airport. back() is then the Airport entry and size() - 3 the Downtown shelf, so
        // both edits have to come before the back room is added. Downtown ends up with 3.5 + 2.0 =
        // 5.5 over two locations, and Harbour keeps its computed amount.
        if (idx == 29) {
            // Sourdough: 3.5 on the shelf plus 2.0 in the back room.
            d.balances.back() = {p.id, "str_airport", "Shelf", 0};
            d.balances[d.balances.size() - 3].available = 3.5;
            d.balances.push_back({p.id, "str_downtown", "Back room", 2.0});
        }
    }
    return d;
}

} // namespace devbo
