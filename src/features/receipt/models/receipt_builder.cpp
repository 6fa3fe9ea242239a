/*
 * Turns an order, or the returned lines of one, into a flat list of blocks in page order and wraps
 * it in a ReceiptDocument. Nothing is measured here: sizes and gaps are in points, and wrapping
 * and placement are left to the document, which does them per device. Both builders stack heading,
 * details, item rows, totals and a closing line, with rules between the sections.
 */
#include "features/receipt/models/receipt_builder.h"

#include "core/format/money_text.h"

namespace
{

using Kind = ReceiptBlock::Kind;

const QString kStoreName = QStringLiteral("Vidivo Store");

ReceiptBlock text(QString value, qreal size, bool bold = false)
{
    return ReceiptBlock{.kind = Kind::Text, .text = std::move(value), .size = size, .bold = bold};
}

// Works on its own copy of the block. Only Text blocks heed the flag; the layout of rows ignores
// it.
ReceiptBlock centred(ReceiptBlock block)
{
    block.centred = true;
    return block;
}

ReceiptBlock row(QString left, QString right, qreal size = 9, bool bold = false)
{
    return ReceiptBlock{.kind = Kind::Row,
                        .text = std::move(left),
                        .right = std::move(right),
                        .size = size,
                        .bold = bold};
}

// Quantity 2 of "Tea" gives "2x Tea" on the left. The spaces add up, so two neighbouring item rows
// stand 4 points apart.
ReceiptBlock itemRow(qint64 quantity, const QString &name, double amount)
{
    return ReceiptBlock{.kind = Kind::ItemRow,
                        .text = QString::number(quantity) + QStringLiteral("x ") + name,
                        .right = moneyText(amount),
                        .size = 9,
                        .spaceAbove = 2,
                        .spaceBelow = 2};
}

ReceiptBlock rule()
{
    return ReceiptBlock{.kind = Kind::Rule};
}

ReceiptBlock gap(qreal points)
{
    return ReceiptBlock{.kind = Kind::Gap, .gap = points};
}

} // namespace

QString ReceiptBuilder::shortDate(const QDateTime &dateTime)
{
    // The conversion must come before taking the date: 23:30 UTC on 8 December is already 9
    // December two hours further east.
    const QDate date = dateTime.toLocalTime().date();
    return QString::number(date.day()) + QLatin1Char('/') + QString::number(date.month()) +
           QLatin1Char('/') + QString::number(date.year());
}

ReceiptDocument ReceiptBuilder::build(const QString &cashierName, const QString &tagline,
                                      const Order &order)
{
    QList<ReceiptBlock> b;
    // At most 21 blocks surround the items, so the list does not regrow while it is filled.
    b.reserve(order.items().size() + 24);
    b << centred(text(kStoreName, 16, true));
    b << gap(4) << rule() << gap(4);
    b << row(QStringLiteral("Receipt: ") + order.id(), shortDate(order.createdAt()), 8);
    b << text(QStringLiteral("Cashier: ") + cashierName, 8);
    if (order.customerName())
        b << text(QStringLiteral("Customer: ") + *order.customerName(), 8);
    b << gap(6) << rule();
    for (const CartItem &item : order.items())
        b << itemRow(item.quantity(), item.product().name(), item.lineAmount());
    b << gap(4) << rule();
    b << row(QStringLiteral("Subtotal"), moneyText(order.subtotal()));
    // A discount type is shown even when it takes nothing off.
    if (order.discountType() != DiscountType::none)
        b << row(QStringLiteral("Discount"), discountMoneyText(order.discountAmount()));
    // The rate is fixed label text; only the amount comes from the order.
    b << row(QStringLiteral("Tax (10%)"), moneyText(order.taxAmount()));
    b << gap(4);
    b << row(QStringLiteral("TOTAL"), moneyText(order.total()), 13, true);
    if (order.paymentMethod()) {
        ReceiptBlock payment =
            text(QStringLiteral("Payment: ") + order.paymentMethod()->toUpper(), 9);
        // The space belongs to the block rather than a separate gap, so it disappears together
        // with the row when no payment method is set.
        payment.spaceAbove = 4;
        b << payment;
    }
    b << gap(8) << rule() << gap(4);
    b << centred(text(tagline, 9));
    return ReceiptDocument(std::move(b));
}

ReceiptDocument ReceiptBuilder::buildCreditNote(const Order &order,
                                                const QList<CreditNoteItem> &items,
                                                double refundTotal, const QDateTime &now)
{
    QList<ReceiptBlock> b;
    b.reserve(items.size() + 24);
    b << centred(text(kStoreName, 16, true));
    b << gap(4);
    b << centred(text(QStringLiteral("CREDIT NOTE / RETURN RECEIPT"), 10, true));
    b << gap(4) << rule() << gap(4);
    // The id is that of the original sale, but the date is the day of the note, not of the sale.
    b << row(QStringLiteral("Original Order: ") + order.id(), shortDate(now), 8);
    b << text(QStringLiteral("Cashier: Cashier"), 8);
    if (order.customerName())
        b << text(QStringLiteral("Customer: ") + *order.customerName(), 8);
    b << gap(6) << rule();
    b << text(QStringLiteral("RETURNED ITEMS"), 9, true);
    b << gap(4);
    // A missing name leaves just the quantity, such as "2x ". The line amount is quantity times
    // unit price: 3 at 2.50 gives 7.50.
    for (const CreditNoteItem &item : items)
        b << itemRow(item.quantity, item.name.value_or(QString()),
                     double(item.quantity) * item.price);
    b << gap(4) << rule();
    // The caller's total is shown as given; it is not checked against the item rows.
    b << row(QStringLiteral("TOTAL REFUNDED CREDIT"), moneyText(refundTotal), 11, true);
    b << gap(8) << rule() << gap(4);
    b << centred(text(QStringLiteral("Credit has been issued to the customer account."), 8));
    return ReceiptDocument(std::move(b));
}
