#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class AppliedPromotion;
class Order;

// The messages the register sends to the customer display, and how the display reads them.
namespace customerdisplay
{

// The live cart: "status" "pending", the order's four amounts, one item per line ({"name",
// "price" (unit price), "quantity", "notes" text or null}) and "promo_name" (the active applied
// promotion's name, or null). Amounts are JSON numbers as the encoder writes doubles (0.0).
[[nodiscard]] nlohmann::ordered_json
cartUpdateMessage(const Order &order, const std::optional<AppliedPromotion> &promo);
// A finished sale: "status" "completed", the sold order's amounts and an empty "items"; no
// "promo_name".
[[nodiscard]] nlohmann::ordered_json completedMessage(const Order &order);
// Nothing to show: "pending", every amount 0.0, no items.
[[nodiscard]] nlohmann::ordered_json idleMessage();

// One cart line as the display reads it.
struct DisplayItem {
    QString name{};
    qint64 quantity = 0;
    double price = 0;
    std::optional<QString> notes{};
    friend bool operator==(const DisplayItem &, const DisplayItem &) = default;
};

// What the display takes from one message; a missing member gives its default.
struct DisplayMessage {
    QList<DisplayItem> items{};
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    std::optional<QString> promoName{};
    std::optional<QString> status{};
    friend bool operator==(const DisplayMessage &, const DisplayMessage &) = default;
};

// Reads a message object. Amounts and an item's price are read from their text form as decimal
// numbers (0 when absent or not a number); "items" must be a list (else none), "promo_name" and
// "status" text (else none). An item must be an object whose "name" is text and whose "quantity"
// is a JSON integer (2, not 2.0); any other element is left out. "notes" is text or none.
[[nodiscard]] DisplayMessage readDisplayMessage(const nlohmann::ordered_json &object);

// The text of one WebSocket message: none unless it is a JSON object.
[[nodiscard]] std::optional<DisplayMessage> readDisplayMessageText(const QString &text);

} // namespace customerdisplay
