/*
 * Turns an order, or the returned lines of one, into a single byte string of ESC/POS commands
 * mixed with text. Both build functions drive one Writer, whose chained calls append to one buffer
 * that take() finally moves out. The order of calls matters because the printer keeps state:
 * alignment and bold stay in force until a later command changes them. Fixed literals go through
 * raw() unchanged, while names, ids and other variable text go through text(), which blanks
 * control characters.
 */
#include "features/receipt/models/esc_pos_builder.h"

#include "core/format/date_time_text.h"
#include "core/format/money_text.h"

#include <charconv>

namespace
{

constexpr char kInit[] = "\x1B\x40";
constexpr char kAlignLeft[] = "\x1B\x61\x00";
constexpr char kAlignCenter[] = "\x1B\x61\x01";
constexpr char kAlignRight[] = "\x1B\x61\x02";
constexpr char kBoldOn[] = "\x1B\x45\x01";
constexpr char kBoldOff[] = "\x1B\x45\x00";
constexpr char kFeedAndCut[] = "\x1D\x56\x41\x03";
constexpr char kSeparator[] = "--------------------------------\n";

// With the two single spaces between them, the columns fill the paper: 15 + 1 + 5 + 1 + 10 = 32.
constexpr qsizetype kNameColumns = 15;
constexpr qsizetype kQuantityColumns = 5;
constexpr qsizetype kAmountColumns = 10;

// The cast matters where char is signed: the UTF-8 byte 0xC3 would compare as -61, fall below 0x20
// and be blanked, destroying accented letters.
constexpr char printable(char c)
{
    return (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
}

// Appends to one byte array; receipts are printed on every sale, so no temporary strings.
class Writer
{
public:
    explicit Writer(qsizetype reserve) { m_out.reserve(reserve); }

    // A literal or command; commands hold NUL bytes, so the length comes from the array.
    template <size_t N> Writer &raw(const char (&bytes)[N])
    {
        // N counts the terminating NUL the compiler adds, so only that one is dropped: kAlignLeft
        // is an array of 4 and sends 3 bytes, its own zero included.
        m_out.append(bytes, qsizetype(N - 1));
        return *this;
    }
    // Appends without the filtering of text(); here it is given only moneyAscii() results.
    Writer &ascii(const std::string &text)
    {
        m_out.append(text.data(), qsizetype(text.size()));
        return *this;
    }
    // Printed text comes from outside (names, the tagline): a control character in it would
    // reach the printer as a command (ESC p opens the drawer, GS V cuts) or break the columns,
    // so each one prints as a blank, keeping its column.
    Writer &text(QStringView value)
    {
        // Plain ASCII is copied byte by byte; anything else goes through the UTF-8 encoder.
        for (const QChar c : value) {
            if (c.unicode() >= 0x80) {
                // Marks where this value starts, so the clean-up below leaves the commands already
                // in the buffer alone.
                const qsizetype from = m_out.size();
                m_out.append(value.toUtf8());
                // Bytes below 0x80 in UTF-8 are ASCII characters, never parts of others.
                for (char *b = m_out.data() + from, *end = m_out.data() + m_out.size(); b != end;
                     ++b)
                    *b = printable(*b);
                return *this;
            }
        }
        // Reached only when every character is below 0x80, so narrowing to one byte loses nothing.
        for (const QChar c : value)
            m_out.append(printable(char(c.unicode())));
        return *this;
    }
    Writer &spaces(qsizetype count)
    {
        // Callers pass column width minus text length, which is negative for an overlong number;
        // the line then grows instead of losing digits.
        if (count > 0)
            m_out.append(count, ' ');
        return *this;
    }
    Writer &lf(int count = 1)
    {
        m_out.append(count, '\n');
        return *this;
    }
    // For "Tea" and 2: the name gets 12 blanks and the separating one, "2" gets 4 and the
    // separating one, and an amount of 5 characters gets 5 blanks in front, 32 columns in all.
    Writer &itemLine(QStringView name, qint64 quantity, double amount)
    {
        const QStringView cut = name.size() > kNameColumns ? name.left(kNameColumns) : name;
        text(cut).spaces(kNameColumns - cut.size()).spaces(1);
        // The longest qint64 takes 20 characters with its sign, so the conversion cannot run out
        // of room. No NUL is written; the returned pointer gives the length.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, quantity).ptr;
        m_out.append(digits, qsizetype(end - digits));
        spaces(kQuantityColumns - (end - digits)).spaces(1);
        const std::string money = moneyAscii(amount);
        spaces(kAmountColumns - qsizetype(money.size())).ascii(money);
        return lf();
    }
    // Resets the printer first, so modes left by an earlier job do not leak in, and ends
    // left-aligned for the detail lines.
    template <size_t N> Writer &header(const char (&title)[N])
    {
        raw(kInit).raw(kAlignCenter).raw(kBoldOn).raw("Vidivo Store\n").raw(kBoldOff);
        return raw(title).lf(2).raw(kAlignLeft);
    }

    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

} // namespace

QByteArray EscPosBuilder::itemLine(QStringView name, qint64 quantity, double amount)
{
    return Writer(40).itemLine(name, quantity, amount).take();
}

QByteArray EscPosBuilder::buildReceipt(const QString &cashierName, const QString &tagline,
                                       const Order &order)
{
    // An estimate to avoid regrowth, not a limit: 10 items reserve 800 bytes.
    Writer out(400 + 40 * order.items().size());
    out.header("*** SALE RECEIPT ***");
    out.raw("Receipt ID: ").text(order.id()).lf();
    out.raw("Date: ").text(localDateTimeText(order.createdAt())).lf();
    out.raw("Cashier: ").text(cashierName).lf();
    if (order.customerName())
        out.raw("Customer: ").text(*order.customerName()).lf();
    out.raw(kSeparator).raw("Item              Qty      Total\n").raw(kSeparator);
    for (const CartItem &item : order.items())
        out.itemLine(item.product().name(), item.quantity(), item.lineAmount());
    out.raw(kSeparator);

    const double discount = order.discountAmount();
    // Printers take an alignment change at the start of a line, so it has to follow a line feed,
    // here the separator's.
    out.raw(kAlignRight);
    out.raw("Subtotal: ").ascii(moneyAscii(order.subtotal())).lf();
    // The minus sign is part of the label, so the amount itself is printed positive.
    if (discount > 0)
        out.raw("Discount: -").ascii(moneyAscii(discount)).lf();
    out.raw("Tax: ").ascii(moneyAscii(order.taxAmount())).lf();
    out.raw(kBoldOn).raw("TOTAL: ").ascii(moneyAscii(order.total())).lf().raw(kBoldOff);
    if (order.paymentMethod())
        out.raw("Payment: ").text(order.paymentMethod()->toUpper()).lf();
    out.lf();

    // The first feed ends the tagline; the other three leave blank lines before the cut.
    out.raw(kAlignCenter).text(tagline).lf(4).raw(kFeedAndCut);
    return out.take();
}

QByteArray EscPosBuilder::buildCreditNote(const Order &order, const QList<CreditNoteItem> &items,
                                          double refundTotal, const QDateTime &now)
{
    Writer out(400 + 40 * items.size());
    out.header("*** CREDIT NOTE ***");
    out.raw("Orig. Receipt ID: ").text(order.id()).lf();
    out.raw("Date: ").text(localDateTimeText(now)).lf();
    out.raw("Cashier: Cashier\n");
    if (order.customerName())
        out.raw("Customer: ").text(*order.customerName()).lf();
    out.raw(kSeparator).raw("Returned Item     Qty      Total\n").raw(kSeparator);
    for (const CreditNoteItem &item : items) {
        // An item without a name gives an empty view, padded to 15 blanks so the numbers stay in
        // their columns. The amount is worked out here: 3 at 2.50 gives 7.50.
        out.itemLine(item.name ? QStringView(*item.name) : QStringView(), item.quantity,
                     double(item.quantity) * item.price);
    }
    out.raw(kSeparator);

    out.raw(kAlignRight).raw(kBoldOn);
    // Printed as passed in, not summed from the lines above.
    out.raw("TOTAL REFUNDED: ").ascii(moneyAscii(refundTotal)).lf();
    out.raw(kBoldOff).lf();

    out.raw(kAlignCenter).raw("Refund credit has been issued.\n\n\n\n").raw(kFeedAndCut);
    return out.take();
}
