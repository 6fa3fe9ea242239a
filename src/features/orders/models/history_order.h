#pragma once

#include "features/pos/models/order.h"

#include <QDateTime>
#include <QList>
#include <nlohmann/json.hpp>

// Reading the order history the server lists. Texts are the members' text forms; numbers are
// read from their text forms; what cannot be read falls back to its default, except an item
// quantity that is not a whole JSON number (2.0 included) and an item that is not an object,
// which fail the whole reading with JsonReadError.

// One order of the history; `now` is its time when "created_at" is absent or unreadable.
[[nodiscard]] Order orderFromHistoryJson(const nlohmann::ordered_json &object,
                                         const QDateTime &now);

// The list reply: null is an empty history, anything else but a list fails; elements that are not
// objects are skipped.
[[nodiscard]] QList<Order> ordersFromHistoryBody(const nlohmann::ordered_json &body,
                                                 const QDateTime &now);

// A date-time as the server writes it (ISO 8601, "T" or a blank between date and time), keeping
// the zone it names; none when it is not one.
[[nodiscard]] std::optional<QDateTime> parseServerDateTime(const QString &text);
