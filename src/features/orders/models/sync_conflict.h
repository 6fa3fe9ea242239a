#pragma once

#include "features/pos/models/order.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// An inventory conflict the server flagged on a sale uploaded after working offline.
struct SyncConflict {
    Q_GADGET
    Q_PROPERTY(QString orderId MEMBER orderId)
    Q_PROPERTY(QString productId MEMBER productId)
    Q_PROPERTY(bool resolved MEMBER resolved)
public:
    // Only a JSON string is an id: a conflict without one cannot be resolved.
    std::optional<QString> id{};
    QString orderId{};
    QString productId{};
    // The text forms of the quantities, as the server wrote them ("2", "0.5").
    QString requestedQty{};
    QString availableQty{};
    bool resolved = false;

    friend bool operator==(const SyncConflict &, const SyncConflict &) = default;
};

namespace conflictrules
{

// The conflicts of a reply: a missing body and anything but a list give none; elements that are
// not objects are skipped. Members are read as their text forms; "resolved" only as JSON true.
[[nodiscard]] QList<SyncConflict> conflictsFromBody(const nlohmann::ordered_json &body);

// The conflict to show on `order`: the first whose order id is the order's, when the order waits
// for review and that conflict is still open.
[[nodiscard]] std::optional<SyncConflict> conflictFor(const QList<SyncConflict> &conflicts,
                                                      const Order &order);

// The card's explanation of `conflict`.
[[nodiscard]] QString conflictText(const SyncConflict &conflict);

} // namespace conflictrules

Q_DECLARE_METATYPE(SyncConflict)
