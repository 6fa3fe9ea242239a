#pragma once

#include "secret_hash.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devbo
{

// Plain records of the demo workspace (the seed and its later changes).

struct Store {
    std::string id;
    std::string tenantId;
    std::string companyId;
    std::string name;
    std::string code;
    std::string status; // "active" or "inactive"
    std::string address;
    std::string timezone;
};

struct Account {
    std::string userId;
    std::string tenantId;
    std::string email;
    std::optional<std::string> displayName;
    std::string role;   // "owner", "admin", "member", "viewer"
    std::string status; // "active" or "inactive"
    SecretHash password;
    SecretHash pin;                    // empty: no PIN set
    std::vector<std::string> storeIds; // empty: every store of the tenant
    bool mfa = false;
    SecretHash mfaCode;
    std::vector<SecretHash> recoveryCodes;
};

struct Variant {
    std::string name;   // option label
    std::string option; // option value
};

enum class MediaKind {
    None,            // no media_attachments
    Primary,         // one attachment with is_primary and path
    SecondIsPrimary, // two attachments, the second marked `primary`
    UrlOnly,         // one attachment with `url` only
};

struct Product {
    std::string id;
    std::string tenantId;
    std::string name;
    std::string sku;
    std::string barcode;
    std::string price; // decimal text
    std::string cost;
    std::optional<std::string> categoryName;
    std::optional<std::string> brandName;
    std::vector<Variant> variants;
    MediaKind media = MediaKind::Primary;
    int hue = 0; // picture colour, degrees
};

struct StockBalance {
    std::string productId;
    std::string storeId;
    std::string location;
    double available = 0;
};

struct Tenant {
    std::string id;
    std::string name;
    int pinLength = 4;
};

struct WorkspaceData {
    std::vector<Tenant> tenants;
    std::vector<Store> stores;
    std::vector<Account> accounts;
    std::vector<Product> products;
    std::vector<StockBalance> balances;
};

// The seeded demo workspace; every field is documented in the README's "Demo accounts".
WorkspaceData buildSeed();

} // namespace devbo
