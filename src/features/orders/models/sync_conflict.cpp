/*
 * Reads the server's inventory conflicts, finds the one that concerns an order and words it for
 * the card. Reading is lenient: unusable elements are skipped and unreadable members get a
 * fallback, so one odd entry does not discard the rest of the list.
 */
#include "features/orders/models/sync_conflict.h"

#include "core/json/json_text.h"

namespace conflictrules
{

QList<SyncConflict> conflictsFromBody(const nlohmann::ordered_json &body)
{
    QList<SyncConflict> out;
    if (!body.is_array())
        return out;
    for (const auto &item : body) {
        if (!item.is_object())
            continue;
        SyncConflict conflict;
        // A numeric id such as 7 leaves the id unset; the conflict is still listed and can be
        // shown.
        if (const auto it = item.find("id"); it != item.end() && it->is_string())
            conflict.id = QString::fromStdString(it->get<std::string>());
        conflict.orderId = jsonMemberText(item, "order_id").value_or(QString());
        // Where no text can be read, the word "null" stands in and appears as such in
        // conflictText().
        conflict.productId = jsonMemberText(item, "product_id").value_or(QStringLiteral("null"));
        conflict.requestedQty =
            jsonMemberText(item, "requested_qty").value_or(QStringLiteral("null"));
        conflict.availableQty =
            jsonMemberText(item, "available_qty").value_or(QStringLiteral("null"));
        const auto resolved = item.find("resolved");
        conflict.resolved =
            resolved != item.end() && resolved->is_boolean() && resolved->get<bool>();
        out.append(std::move(conflict));
    }
    return out;
}

std::optional<SyncConflict> conflictFor(const QList<SyncConflict> &conflicts, const Order &order)
{
    if (order.status() != QLatin1String("review_required"))
        return std::nullopt;
    for (const SyncConflict &conflict : conflicts) {
        // The first entry for the order decides: if it is resolved the answer is none, and later
        // entries are not looked at.
        if (conflict.orderId == order.id())
            return conflict.resolved ? std::nullopt : std::optional(conflict);
    }
    return std::nullopt;
}

QString conflictText(const SyncConflict &conflict)
{
    return QStringLiteral("This offline checkout requested product SKU \"") + conflict.productId +
           QStringLiteral("\" for ") + conflict.requestedQty +
           QStringLiteral(" unit(s), but only ") + conflict.availableQty +
           QStringLiteral(" unit(s) were physically available in inventory balance.");
}

} // namespace conflictrules
