// Receipts and credit notes printed from outside texts (cashier, customer, product names, the
// tagline) and amounts. Invariants: the only printer commands in the output are the builder's
// own, whatever the texts hold; an item line that fits keeps the paper's 32 columns.
#include "core/format/money_text.h"
#include "features/pos/models/order.h"
#include "features/receipt/models/credit_note_item.h"
#include "features/receipt/models/esc_pos_builder.h"
#include "fuzz_support.h"

#include <QStringDecoder>
#include <fuzzer/FuzzedDataProvider.h>

namespace
{

// Turns the input into an order of up to eight lines, prints it as a receipt or a credit note and
// checks the resulting bytes. The any... helpers draw texts, amounts and quantities;
// requireOnlyOwnCommands then scans the whole output, and checkItemLine rebuilds each item line on
// its own and looks for it there. All draws come from one FuzzedDataProvider, so their order
// decides what a saved input means: adding or moving one changes every draw after it.
constexpr qsizetype kPaperColumns = 32;

// Any UTF-16 text, lone surrogates and control characters included.
QString anyText(FuzzedDataProvider &in)
{
    const std::string raw = in.ConsumeRandomLengthString(64);
    // An even first byte stays part of the UTF-8 text; an odd one only selects the UTF-16 form
    // below and is dropped.
    if (raw.empty() || (raw[0] & 1) == 0)
        return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    // Two bytes make one unit and a leftover byte is ignored: 6 raw bytes leave 5 after the
    // selector, which give 2 units.
    return QString(reinterpret_cast<const QChar *>(raw.data() + 1), qsizetype(raw.size() - 1) / 2);
}

double anyAmount(FuzzedDataProvider &in)
{
    // Picks 2 and 3 both land in the default, so half the picks are ordinary prices from 0 to
    // 1000.00; case 1 also reaches negative ones, down to -10000.00.
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return in.ConsumeFloatingPoint<double>();
    case 1:
        return double(in.ConsumeIntegralInRange<qint64>(-1'000'000, 1'000'000)) / 100;
    default:
        return double(in.ConsumeIntegralInRange<qint64>(0, 100'000)) / 100;
    }
}

qint64 anyQuantity(FuzzedDataProvider &in)
{
    // Half the draws span the full 64-bit range, negatives included, to reach quantities too wide
    // for their column.
    return in.ConsumeBool() ? in.ConsumeIntegral<qint64>()
                            : in.ConsumeIntegralInRange<qint64>(0, 99);
}

// Every ESC and GS starts one of the builder's commands; no other control byte but LF.
void requireOnlyOwnCommands(const QByteArray &out)
{
    // The lengths are explicit because some commands contain a zero byte, which would end a plain
    // C string. Order matters at both ends: the first entry must open every output and the last
    // must close it.
    static const QByteArrayList commands = {
        QByteArray("\x1B\x40", 2),         QByteArray("\x1B\x61\x00", 3),
        QByteArray("\x1B\x61\x01", 3),     QByteArray("\x1B\x61\x02", 3),
        QByteArray("\x1B\x45\x01", 3),     QByteArray("\x1B\x45\x00", 3),
        QByteArray("\x1D\x56\x41\x03", 4),
    };
    require(out.startsWith(commands[0]) && out.endsWith(commands.back()));
    for (qsizetype i = 0; i < out.size();) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte == 0x1B || byte == 0x1D) {
            const auto it =
                std::find_if(commands.begin(), commands.end(), [&](const QByteArray &c) {
                    return QByteArrayView(out).sliced(i).startsWith(c);
                });
            require(it != commands.end());
            // Skips the command with its argument bytes; values such as 0x00 or 0x03 would fail
            // the text check below.
            i += it->size();
            continue;
        }
        // Bytes from 0x80 up pass, since names are printed as UTF-8.
        require(byte == '\n' || (byte >= 0x20 && byte != 0x7F));
        ++i;
    }
}

void checkItemLine(QStringView name, qint64 quantity, double amount, const QByteArray &printed)
{
    const QByteArray line = EscPosBuilder::itemLine(name, quantity, amount);
    require(line.endsWith('\n') && line.count('\n') == 1);
    require(printed.contains(line));
    // A quantity of 99999 still fits and 100000 does not; a minus sign takes up a place too.
    const bool fits = QByteArray::number(quantity).size() <= 5 && moneyAscii(amount).size() <= 10;
    if (fits) {
        // Counted in UTF-16 units, as the builder cuts names (a leading U+FEFF counts too).
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const QString printedLine = utf8.decode(line.chopped(1));
        require(printedLine.size() == kPaperColumns);
    }
    // Holds for lines that do not fit as well: the amount is never cut.
    require(line.chopped(1).endsWith(QByteArray::fromStdString(moneyAscii(amount))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool creditNote = in.ConsumeBool();
    Order::Fields fields;
    fields.id = anyText(in);
    if (in.ConsumeBool())
        fields.customerName = anyText(in);
    if (in.ConsumeBool())
        fields.paymentMethod = anyText(in);
    fields.discountType = static_cast<DiscountType>(in.ConsumeIntegralInRange(0, 2));
    fields.discountValue = anyAmount(in);
    fields.createdAt = fuzz::now().addSecs(in.ConsumeIntegralInRange<qint64>(-1e9, 1e9));
    const QString cashier = anyText(in);
    const QString tagline = anyText(in);

    QList<CreditNoteItem> returned;
    const int count = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count; ++i) {
        const QString name = anyText(in);
        // Quantity and price are drawn once and go into both the order and the returned items.
        const qint64 quantity = anyQuantity(in);
        const double price = anyAmount(in);
        fields.items.append(
            CartItem({.product = Product({.name = name, .price = price}), .quantity = quantity}));
        returned.append({.name = in.ConsumeBool() ? std::optional(name) : std::nullopt,
                         .quantity = quantity,
                         .price = price});
    }
    const Order order(std::move(fields));

    if (creditNote) {
        const QByteArray out =
            EscPosBuilder::buildCreditNote(order, returned, anyAmount(in), fuzz::now());
        requireOnlyOwnCommands(out);
        // An item without a name must print the same line as one with an empty name.
        for (const CreditNoteItem &item : returned)
            checkItemLine(item.name ? QStringView(*item.name) : QStringView(), item.quantity,
                          double(item.quantity) * item.price, out);
    } else {
        const QByteArray out = EscPosBuilder::buildReceipt(cashier, tagline, order);
        requireOnlyOwnCommands(out);
        for (const CartItem &line : order.items())
            checkItemLine(line.product().name(), line.quantity(), line.lineAmount(), out);
    }
    return 0;
}
