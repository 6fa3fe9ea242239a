// The order history reply: a list of orders with their lines, dates and amounts.
#include "core/json/json_read_error.h"
#include "features/orders/models/history_order.h"
#include "features/pos/models/order.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = fuzz::json(data, size);
    if (!value)
        return 0;
    try {
        const QList<Order> orders = ordersFromHistoryBody(*value, fuzz::now());
        for (const Order &order : orders) {
            require(order.createdAt().isValid());
            // The priced view is computed on every call; it must not trap on any line.
            (void)order.subtotal();
            (void)order.discountAmount();
            (void)order.taxAmount();
            (void)order.total();
            for (const CartItem &line : order.items())
                require(std::isfinite(line.product().price()));
        }
    } catch (const JsonReadError &) {
    }
    // A date in any form either reads or gives none.
    if (value->is_string()) {
        if (const auto at = parseServerDateTime(QString::fromStdString(value->get<std::string>())))
            require(at->isValid());
    }
    return 0;
}
