/*
 * Works out a partial return from an order and a map of counters per product. The map is the only
 * changing data and belongs to the caller: increased() and decreased() take a copy and return the
 * new one, and the other functions only read it. The same map then feeds the dialog rows, the
 * credit, the request body and the credit note, so these agree as long as they get the same order
 * and counters.
 */
#include "features/orders/models/partial_refund_rules.h"

#include "core/format/money_text.h"

namespace refundrules
{

namespace
{

qint64 counterOf(const Order &order, const Counters &counters, qsizetype row)
{
    // A product without an entry counts as 0. The row is not checked here, so callers must pass a
    // valid one.
    return counters.value(order.items().at(row).product().id(), 0);
}

bool validRow(const Order &order, qsizetype row)
{
    return row >= 0 && row < order.items().size();
}

} // namespace

Counters initialCounters(const Order &order)
{
    Counters counters;
    for (const CartItem &line : order.items())
        counters.insert(line.product().id(), 0);
    return counters;
}

bool canIncrease(const Order &order, const Counters &counters, qsizetype row)
{
    // The row check has to come first, because counterOf() and at() need an index inside the list.
    return validRow(order, row) &&
           counterOf(order, counters, row) < order.items().at(row).quantity();
}

bool canDecrease(const Order &order, const Counters &counters, qsizetype row)
{
    return validRow(order, row) && counterOf(order, counters, row) >= 1;
}

Counters increased(const Order &order, Counters counters, qsizetype row)
{
    // If the product has no entry yet, operator[] creates one at 0 before adding 1.
    if (canIncrease(order, counters, row))
        counters[order.items().at(row).product().id()] += 1;
    return counters;
}

Counters decreased(const Order &order, Counters counters, qsizetype row)
{
    if (canDecrease(order, counters, row))
        counters[order.items().at(row).product().id()] -= 1;
    return counters;
}

double credit(const Order &order, const Counters &counters)
{
    double gross = 0;
    for (const CartItem &line : order.items())
        gross += double(counters.value(line.product().id(), 0)) * line.product().price();
    const double subtotal = order.subtotal();
    // The check avoids a division by zero. Returning 20.00 of goods from a sale with subtotal 100
    // and discount 10 gives 20 * (1 - 0.1) = 18, and with tax 19.80.
    if (subtotal > 0)
        gross = gross * (1 - order.discountAmount() / subtotal);
    return gross * 1.1;
}

nlohmann::ordered_json refundBody(const Order &order, const Counters &counters)
{
    // Starting from an explicit array keeps "items" a list, [] rather than null, when every
    // counter is 0.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const CartItem &line : order.items()) {
        const qint64 count = counters.value(line.product().id(), 0);
        if (count < 1)
            continue;
        // The price is the plain unit price; discount and tax enter only "refunded_amount".
        items.push_back({{"product_id", line.product().id().toStdString()},
                         {"quantity", count},
                         {"price", line.product().price()}});
    }
    nlohmann::ordered_json body;
    body["refunded_amount"] = credit(order, counters);
    body["items"] = std::move(items);
    return body;
}

QList<CreditNoteItem> creditNoteItems(const Order &order, const Counters &counters)
{
    QList<CreditNoteItem> out;
    for (const CartItem &line : order.items()) {
        const qint64 count = counters.value(line.product().id(), 0);
        if (count >= 1)
            out.append({line.product().name(), count, line.product().price()});
    }
    return out;
}

QList<RefundRow> rows(const Order &order, const Counters &counters)
{
    QList<RefundRow> out;
    out.reserve(order.items().size());
    for (qsizetype i = 0; i < order.items().size(); ++i) {
        const CartItem &line = order.items().at(i);
        RefundRow r;
        r.row = int(i);
        r.name = line.product().name();
        r.purchasedText = QStringLiteral("Purchased: ") + QString::number(line.quantity()) +
                          QStringLiteral(" x ") + moneyText(line.product().price());
        r.counterText = QString::number(counterOf(order, counters, i));
        // These are the same checks that increased() and decreased() apply, so a button's enabled
        // state matches what a press does.
        r.canIncrease = canIncrease(order, counters, i);
        r.canDecrease = canDecrease(order, counters, i);
        out.append(std::move(r));
    }
    return out;
}

} // namespace refundrules
