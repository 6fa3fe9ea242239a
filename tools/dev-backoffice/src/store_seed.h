#pragma once

#include "store_operations.h"

#include <chrono>

// The store's seed in parts, each beside the endpoints of its resource. buildSalesSeed calls them
// in this order.
namespace devbo::seed
{

inline constexpr const char *kTenant = "tnt_vidivo_demo";

// Customer groups and members (customer_operations.cpp).
void addCustomers(SalesState &s);
// Administration templates and the stores' own promotions (promotion_operations.cpp).
void addPromotions(SalesState &s);
// Sales, refunds, shifts and a conflict, dated from `now` (sales_seed.cpp): shifts name sales.
void addSalesHistory(SalesState &s, const WorkspaceData &data,
                     std::chrono::system_clock::time_point now);
// The same inbox for every member of the demo workspace (notification_operations.cpp).
void addNotifications(SalesState &s, const WorkspaceData &data,
                      std::chrono::system_clock::time_point now);

} // namespace devbo::seed
