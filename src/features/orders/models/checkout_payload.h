#pragma once

#include "features/pos/models/order.h"

#include <nlohmann/json.hpp>

// The body of a sale posted to the orders endpoint: members in a fixed order, absent texts as
// null, amounts as the JSON encoder writes doubles, each item's unit price as a text with four
// decimals ("12.5000"), and "cash" when the order names no payment method.
[[nodiscard]] nlohmann::ordered_json orderToCheckoutPayload(const Order &order);
