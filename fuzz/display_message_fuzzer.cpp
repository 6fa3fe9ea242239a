// The customer display's message text as it arrives over the socket. What the display reads is
// also what the register writes: an order rebuilt from a message it read and written again
// reads back to the same lines and totals.
#include "features/customer_display/models/customer_display_message.h"
#include "features/pos/models/order.h"
#include "features/pos/models/promotion.h"
#include "fuzz_support.h"

using namespace customerdisplay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto message = readDisplayMessageText(QString::fromUtf8(fuzz::bytes(data, size)));
    if (!message)
        return 0;

    Order::Fields fields;
    for (const DisplayItem &item : message->items) {
        require(std::isfinite(item.price));
        fields.items.append(CartItem({.product = Product({.name = item.name, .price = item.price}),
                                      .quantity = item.quantity,
                                      .notes = item.notes}));
    }
    const Order order(std::move(fields));
    std::optional<AppliedPromotion> promo;
    if (message->promoName)
        promo = AppliedPromotion({.promotionName = *message->promoName});

    const std::string sent = cartUpdateMessage(order, promo).dump();
    const auto again = readDisplayMessageText(QString::fromStdString(sent));
    require(again.has_value());
    require(again->items == message->items);
    require(again->promoName == message->promoName);
    require(again->status == QStringLiteral("pending"));
    // Totals that cannot be written as JSON numbers (overflowing sums) arrive as none.
    require(
        fuzz::sameNumber(again->subtotal, std::isfinite(order.subtotal()) ? order.subtotal() : 0));
    (void)readDisplayMessageText(QString::fromStdString(completedMessage(order).dump()));
    return 0;
}
