#pragma once

#include "features/pos/models/order.h"
#include "features/receipt/models/credit_note_item.h"

#include <QList>
#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>

// The arithmetic and bodies of a partial return. Counters are keyed by product id, so lines of
// one product share one counter.
namespace refundrules
{

using Counters = QMap<QString, qint64>;

// 0 for the product of every line.
[[nodiscard]] Counters initialCounters(const Order &order);

// What the counter of line `row` may do: plus below that line's quantity, minus from 1.
[[nodiscard]] bool canIncrease(const Order &order, const Counters &counters, qsizetype row);
[[nodiscard]] bool canDecrease(const Order &order, const Counters &counters, qsizetype row);
// The counters after a press on line `row`; unchanged when the press is not allowed.
[[nodiscard]] Counters increased(const Order &order, Counters counters, qsizetype row);
[[nodiscard]] Counters decreased(const Order &order, Counters counters, qsizetype row);

// The credit: the lines' share of the sale (counted once per line), less their share of the
// discount, plus 10 % tax.
[[nodiscard]] double credit(const Order &order, const Counters &counters);

// {"refunded_amount", "items": [{product_id, quantity, price}]} for each line with a counter of
// at least 1, in line order.
[[nodiscard]] nlohmann::ordered_json refundBody(const Order &order, const Counters &counters);

// The credit note's lines, one per line with a counter of at least 1.
[[nodiscard]] QList<CreditNoteItem> creditNoteItems(const Order &order, const Counters &counters);

// One row of the dialog.
struct RefundRow {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString purchasedText MEMBER purchasedText)
    Q_PROPERTY(QString counterText MEMBER counterText)
    Q_PROPERTY(bool canIncrease MEMBER canIncrease)
    Q_PROPERTY(bool canDecrease MEMBER canDecrease)
public:
    int row = 0;
    QString name;
    QString purchasedText; // "Purchased: 2 x $10.00"
    QString counterText;
    bool canIncrease = false;
    bool canDecrease = false;
    friend bool operator==(const RefundRow &, const RefundRow &) = default;
};
[[nodiscard]] QList<RefundRow> rows(const Order &order, const Counters &counters);

} // namespace refundrules
