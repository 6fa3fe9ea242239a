#include "features/receipt/models/esc_pos_builder.h"

#include "core/format/date_time_text.h"
#include "core/format/money_text.h"

namespace {

constexpr char kInit[] = "\x1B\x40";
constexpr char kAlignLeft[] = "\x1B\x61\x00";
constexpr char kAlignCenter[] = "\x1B\x61\x01";
constexpr char kAlignRight[] = "\x1B\x61\x02";
constexpr char kBoldOn[] = "\x1B\x45\x01";
constexpr char kBoldOff[] = "\x1B\x45\x00";
constexpr char kFeedAndCut[] = "\x1D\x56\x41\x03";
constexpr char kSeparator[] = "--------------------------------\n";

// Commands hold NUL bytes, so their length comes from the array, not from strlen.
template <size_t N>
void command(QByteArray &out, const char (&bytes)[N])
{
    out.append(bytes, qsizetype(N - 1));
}

void text(QByteArray &out, const QString &value) { out.append(value.toUtf8()); }

void line(QByteArray &out, const QString &value)
{
    text(out, value);
    out.append('\n');
}

void header(QByteArray &out, const char *title)
{
    command(out, kInit);
    command(out, kAlignCenter);
    command(out, kBoldOn);
    out.append("Vidivo Store\n");
    command(out, kBoldOff);
    out.append(title);
    out.append("\n\n");
    command(out, kAlignLeft);
}

} // namespace

QString EscPosBuilder::itemLine(const QString &name, qint64 quantity, double amount)
{
    QString out = name.size() > 15 ? name.left(15) : name.leftJustified(15, QLatin1Char(' '));
    out += QLatin1Char(' ');
    out += QString::number(quantity).leftJustified(5, QLatin1Char(' '));
    out += QLatin1Char(' ');
    out += moneyText(amount).rightJustified(10, QLatin1Char(' '));
    out += QLatin1Char('\n');
    return out;
}

QByteArray EscPosBuilder::buildReceipt(const QString &cashierName, const QString &tagline,
                                       const Order &order)
{
    QByteArray out;
    out.reserve(400 + 40 * order.items().size());
    header(out, "*** SALE RECEIPT ***");
    line(out, QStringLiteral("Receipt ID: ") + order.id());
    line(out, QStringLiteral("Date: ") + localDateTimeText(order.createdAt()));
    line(out, QStringLiteral("Cashier: ") + cashierName);
    if (order.customerName())
        line(out, QStringLiteral("Customer: ") + *order.customerName());
    out.append(kSeparator);
    out.append("Item              Qty      Total\n");
    out.append(kSeparator);
    for (const CartItem &item : order.items())
        text(out, itemLine(item.product().name(), item.quantity(), item.lineAmount()));
    out.append(kSeparator);

    command(out, kAlignRight);
    const double subtotal = order.subtotal();
    const double discount = order.discountAmount();
    const double tax = order.taxAmount();
    const double total = order.total();
    line(out, QStringLiteral("Subtotal: ") + moneyText(subtotal));
    if (discount > 0)
        line(out, QStringLiteral("Discount: ") + discountMoneyText(discount));
    line(out, QStringLiteral("Tax: ") + moneyText(tax));
    command(out, kBoldOn);
    line(out, QStringLiteral("TOTAL: ") + moneyText(total));
    command(out, kBoldOff);
    if (order.paymentMethod())
        line(out, QStringLiteral("Payment: ") + order.paymentMethod()->toUpper());
    out.append('\n');

    command(out, kAlignCenter);
    text(out, tagline);
    out.append("\n\n\n\n");
    command(out, kFeedAndCut);
    return out;
}

QByteArray EscPosBuilder::buildCreditNote(const Order &order, const QList<CreditNoteItem> &items,
                                          double refundTotal, const QDateTime &now)
{
    QByteArray out;
    out.reserve(400 + 40 * items.size());
    header(out, "*** CREDIT NOTE ***");
    line(out, QStringLiteral("Orig. Receipt ID: ") + order.id());
    line(out, QStringLiteral("Date: ") + localDateTimeText(now));
    out.append("Cashier: Cashier\n");
    if (order.customerName())
        line(out, QStringLiteral("Customer: ") + *order.customerName());
    out.append(kSeparator);
    out.append("Returned Item     Qty      Total\n");
    out.append(kSeparator);
    for (const CreditNoteItem &item : items)
        text(out, itemLine(item.name.value_or(QString()), item.quantity,
                           double(item.quantity) * item.price));
    out.append(kSeparator);

    command(out, kAlignRight);
    command(out, kBoldOn);
    line(out, QStringLiteral("TOTAL REFUNDED: ") + moneyText(refundTotal));
    command(out, kBoldOff);
    out.append('\n');

    command(out, kAlignCenter);
    out.append("Refund credit has been issued.\n\n\n\n");
    command(out, kFeedAndCut);
    return out;
}
