/*
 * Pins the bytes that EscPosBuilder produces for sales and credit notes in a 32-column layout. The
 * helpers build an Order from fixed values, the builder turns it into bytes, and the tests check
 * those in two ways: whole outputs against golden files, and chosen lines and command sequences
 * spelled out in the test itself. The second kind still holds when the golden files are rewritten.
 * VIDIVO_SOURCE_DIR has to be set, because the golden files are looked up below it.
 */
#include "features/receipt/models/esc_pos_builder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Golden files: <name>.bin holds the exact bytes, <name>.txt a readable rendering (control bytes
// as [hex]). Run with VIDIVO_UPDATE_GOLDEN=1 to rewrite them after a deliberate change, then
// review the .txt diff.

namespace
{

// With VIDIVO_SOURCE_DIR unset the variable reads as an empty string and the path starts at the
// file system root, so comparisons fail on opening the file.
QString goldenDir()
{
    return qEnvironmentVariable("VIDIVO_SOURCE_DIR") +
           QStringLiteral("/tests/features/receipt/golden/");
}

// Makes a byte stream readable: 0x1B followed by '@' becomes "[1B]@", and 0x03 becomes "[03]"
// thanks to the padding to two digits. Line feeds stay, so the text keeps its lines. Bytes from
// 0x20 up pass unchanged, including 0x7F and UTF-8 sequences.
QByteArray render(const QByteArray &bytes)
{
    QByteArray out;
    for (const char c : bytes) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as less than
        // 0x20; the cast keeps it out of the control range.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\n')
            out += '[' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper() + ']';
        else
            out += c;
    }
    return out;
}

// In update mode the files are written and the function returns before comparing, so such a run
// says nothing about whether the output is right. An ASSERT here leaves this helper only: the
// calling test goes on with its own checks.
void expectGolden(const QString &name, const QByteArray &actual)
{
    const QString bin = goldenDir() + name + QStringLiteral(".bin");
    const QString txt = goldenDir() + name + QStringLiteral(".txt");
    if (qEnvironmentVariableIntValue("VIDIVO_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(goldenDir());
        QFile binFile(bin);
        ASSERT_TRUE(binFile.open(QIODevice::WriteOnly));
        binFile.write(actual);
        QFile txtFile(txt);
        ASSERT_TRUE(txtFile.open(QIODevice::WriteOnly));
        txtFile.write(render(actual));
        return;
    }
    QFile binFile(bin);
    ASSERT_TRUE(binFile.open(QIODevice::ReadOnly)) << bin.toStdString();
    const QByteArray expected = binFile.readAll();
    // The rendered comparison gives a readable diff. The raw one below is still needed, because a
    // literal text "[1B]" and the byte 0x1B render alike.
    EXPECT_EQ(render(actual).toStdString(), render(expected).toStdString()) << name.toStdString();
    EXPECT_EQ(actual, expected) << name.toStdString();
}

// The price is per unit. The name doubles as the product id, so lines of one order need different
// names to be different products. The stock lies above the largest quantity used here, 123456.
CartItem line(const QString &name, double price, qint64 quantity)
{
    return CartItem(
        {.product = Product({.id = name, .name = name, .price = price, .stock = 999999}),
         .quantity = quantity});
}

// An omitted customer or payment method is a null optional, which leaves its line off the receipt.
// Passing QString() is different: the optional then holds an empty name.
Order order(QList<CartItem> items, std::optional<QString> customer = {},
            DiscountType discountType = DiscountType::none, double discountValue = 0,
            std::optional<QString> paymentMethod = {})
{
    Order::Fields fields;
    fields.id = QStringLiteral("ORD-123456");
    fields.items = std::move(items);
    fields.customerName = std::move(customer);
    fields.discountType = discountType;
    fields.discountValue = discountValue;
    fields.paymentMethod = std::move(paymentMethod);
    // A fixed time keeps the golden bytes stable, and its single-digit hour, minute and second
    // show whether the time is padded with zeros.
    fields.createdAt = QDateTime(QDate(2026, 1, 15), QTime(9, 5, 7));
    return Order(fields);
}

const QString kTagline = QStringLiteral("Thank you for shopping with us!");

// Looking up a line in this list needs an exact match of the whole line, so command bytes in front
// of a text prevent it. Checks that search the raw bytes instead also find a text that follows a
// command.
QList<QByteArray> textLines(const QByteArray &bytes)
{
    return bytes.split('\n');
}

} // namespace

// A row is 15 columns of name, a space, 5 of quantity filled on the right, a space and 10 of
// amount filled on the left: 15 + 1 + 5 + 1 + 10 = 32. A long name is cut, but a quantity or
// amount too wide for its column is printed in full and makes the row longer: 123456 takes 6
// columns and "$1234567.50" takes 11, giving 33 each.
TEST(EscPosBuilder, ItemLineColumns)
{
    // Espresso, 7 spaces, 1 space, "2", 4 spaces, 1 space, 5 spaces, "$7.00".
    EXPECT_EQ(QString::fromUtf8(EscPosBuilder::itemLine(u"Espresso", 2, 3.5 * 2)),
              QStringLiteral("Espresso") + QString(7, u' ') + u' ' + u'2' + QString(4, u' ') +
                  u' ' + QString(5, u' ') + QStringLiteral("$7.00\n"));

    // Pieces: name column, space, quantity column, space, amount column.
    const auto pad = [](int n) { return QString(n, u' '); };
    struct Row {
        const char *name;
        QString product;
        qint64 quantity;
        double amount;
        qsizetype width;
        QString expected;
    } rows[] = {
        {"fifteen_whole", QStringLiteral("ABCDEFGHIJKLMNO"), 1, 1, 32,
         QStringLiteral("ABCDEFGHIJKLMNO") + u' ' + u'1' + pad(4) + u' ' + pad(5) + "$1.00\n"},
        {"sixteen_cut", QStringLiteral("ABCDEFGHIJKLMNOP"), 1, 1, 32,
         QStringLiteral("ABCDEFGHIJKLMNO") + u' ' + u'1' + pad(4) + u' ' + pad(5) + "$1.00\n"},
        {"six_digit_quantity", QStringLiteral("Tea"), 123456, 1, 33,
         QStringLiteral("Tea") + pad(12) + u' ' + "123456" + u' ' + pad(5) + "$1.00\n"},
        {"seven_digit_amount", QStringLiteral("Gold"), 1, 1234567.5, 33,
         QStringLiteral("Gold") + pad(11) + u' ' + u'1' + pad(4) + u' ' + "$1234567.50\n"},
        {"utf16_units", QStringLiteral("Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e"), 3, 13.5, 32,
         QStringLiteral("Caf\u00e9 cr\u00e8me br\u00fbl") + u' ' + u'3' + pad(4) + u' ' + pad(4) +
             "$13.50\n"},
    };
    for (const Row &row : rows) {
        // Decoding first makes size() count UTF-16 units, the unit the columns are measured in;
        // the byte count would be higher for accented names.
        const QString text =
            QString::fromUtf8(EscPosBuilder::itemLine(row.product, row.quantity, row.amount));
        EXPECT_EQ(text, row.expected) << row.name;
        // The closing line feed is not a column, hence the minus one.
        EXPECT_EQ(text.size() - 1, row.width) << row.name;
    }
}

// The subtotal is 7.00 + 6.75 + 4.10 = 17.85. The discount is a case where rounding matters: exact
// decimal arithmetic would give 1.785, while the double lies just below it and prints as 1.78.
TEST(EscPosBuilder, SaleWithCustomerDiscountAndPayment)
{
    const QByteArray bytes = EscPosBuilder::buildReceipt(
        QStringLiteral("Maria Lopez"), kTagline,
        order({line(QStringLiteral("Espresso"), 3.5, 2), line(QStringLiteral("Croissant"), 2.25, 3),
               line(QStringLiteral("Orange juice"), 4.1, 1)},
              QStringLiteral("Ann Lee"), DiscountType::percentage, 10, QStringLiteral("card")));
    expectGolden(QStringLiteral("sale_full"), bytes);

    const QList<QByteArray> lines = textLines(bytes);
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("1b401b61011b4501")));
    // Fixes the order at the foot: tagline, four line feeds, then the cut command as the very last
    // bytes.
    EXPECT_TRUE(bytes.endsWith(kTagline.toUtf8() + "\n\n\n\n" + QByteArray::fromHex("1d564103")));
    EXPECT_TRUE(lines.contains("Customer: Ann Lee"));
    EXPECT_TRUE(lines.contains("Discount: -$1.78")) << "17.85 * 10 % is 1.78499... in binary";
    EXPECT_TRUE(bytes.contains("Payment: CARD\n"));
    // The heading lines up with the right edges of the item columns: "Qty" ends at column 21,
    // where the quantity column ends (15 + 1 + 5), and "Total" ends at column 32.
    EXPECT_TRUE(lines.contains("Item              Qty      Total"));
    EXPECT_EQ(QByteArray("Item              Qty      Total").size(), 32);
}

// Optional parts that are absent drop their whole line instead of printing a label without a
// value.
TEST(EscPosBuilder, SaleWithoutCustomerDiscountOrPayment)
{
    const QByteArray bytes = EscPosBuilder::buildReceipt(
        QStringLiteral("Cashier"), QString(), order({line(QStringLiteral("Espresso"), 3.5, 2)}));
    expectGolden(QStringLiteral("sale_plain"), bytes);
    EXPECT_FALSE(bytes.contains("Customer:"));
    EXPECT_FALSE(bytes.contains("Discount:"));
    EXPECT_FALSE(bytes.contains("Payment:"));
    EXPECT_TRUE(bytes.endsWith(QByteArray::fromHex("1b6101") + "\n\n\n\n" +
                               QByteArray::fromHex("1d564103")))
        << "an empty tagline still gets its four line feeds";
}

// The discount is not limited to the subtotal: 1.00 - 5.00 = -4.00, 10 % tax on that is -0.40, and
// the total is -4.40. The minus sign goes before the dollar sign. The QString() passed as customer
// is a present but empty name.
TEST(EscPosBuilder, EmptyCustomerNameAndCashDiscountAboveTheSubtotal)
{
    const QByteArray bytes =
        EscPosBuilder::buildReceipt(QStringLiteral("Cashier"), kTagline,
                                    order({line(QStringLiteral("Water"), 1, 1)}, QString(),
                                          DiscountType::cash, 5, QStringLiteral("cash")));
    const QList<QByteArray> lines = textLines(bytes);
    EXPECT_TRUE(lines.contains("Customer: ")) << "an empty name still counts";
    EXPECT_TRUE(lines.contains("Discount: -$5.00"));
    EXPECT_TRUE(lines.contains("Tax: -$0.40"));
    EXPECT_TRUE(bytes.contains("TOTAL: -$4.40\n"));
}

// Column widths count UTF-16 units while the output is UTF-8. The cut name with its separator and
// quantity is 17 units, but é, è and û take two bytes each, which makes 20 bytes. Padding by bytes
// would shift the columns after such a name; the four-character name in the second line takes 12
// bytes and would be affected even more.
TEST(EscPosBuilder, NonAsciiNamesCountUtf16Units)
{
    const QByteArray bytes = EscPosBuilder::buildReceipt(
        QStringLiteral("Jos\u00e9 N\u00fa\u00f1ez"), QStringLiteral("\u00a1Gracias!"),
        order({line(QStringLiteral("Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e"), 4.5, 1),
               line(QStringLiteral("\u6291\u8336\u30e9\u30c6"), 5, 2)},
              QStringLiteral("Zo\u00eb"), DiscountType::none, 0, QStringLiteral("qr")));
    expectGolden(QStringLiteral("non_ascii_name"), bytes);
    const QByteArray cut = QStringLiteral("Caf\u00e9 cr\u00e8me br\u00fbl 1").toUtf8();
    EXPECT_TRUE(bytes.contains(cut));
    EXPECT_GT(cut.size(), 17) << "more bytes than columns";
}

// The same width limits as in the itemLine test, here inside complete receipts: names of exactly
// 15 and 16 characters, then a quantity and an amount that push their row to 33 columns. The
// quantity case gives 0.01 * 123456 = $1234.56.
TEST(EscPosBuilder, NameWidthsQuantityAndAmountColumns)
{
    expectGolden(
        QStringLiteral("name_widths"),
        EscPosBuilder::buildReceipt(QStringLiteral("Cashier"), kTagline,
                                    order({line(QStringLiteral("Fifteen chars!!"), 1, 1),
                                           line(QStringLiteral("Sixteen chars!!!"), 1, 1)})));
    expectGolden(QStringLiteral("six_digit_quantity"),
                 EscPosBuilder::buildReceipt(QStringLiteral("Cashier"), kTagline,
                                             order({line(QStringLiteral("Screw"), 0.01, 123456)})));
    expectGolden(
        QStringLiteral("seven_digit_amount"),
        EscPosBuilder::buildReceipt(QStringLiteral("Cashier"), kTagline,
                                    order({line(QStringLiteral("Gold bar"), 1234567.5, 1)})));
}

// The refund is passed in next to the items. Here 6.6 is their sum, 3.50 + 2 * 1.25 = 6.00, plus
// 10 %.
TEST(EscPosBuilder, CreditNote)
{
    const Order sale = order({line(QStringLiteral("Espresso"), 3.5, 2)}, QStringLiteral("Ann Lee"));
    const QList<CreditNoteItem> items{{QStringLiteral("Espresso"), 1, 3.5},
                                      {std::nullopt, 2, 1.25}};
    // The time differs from the order's own creation time of 15 January, so the date line checked
    // below shows which of the two is printed.
    const QByteArray bytes = EscPosBuilder::buildCreditNote(
        sale, items, 6.6, QDateTime(QDate(2026, 2, 1), QTime(18, 30, 0)));
    expectGolden(QStringLiteral("credit_note"), bytes);
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("1b401b61011b4501") + "Vidivo Store\n"));
    EXPECT_TRUE(
        bytes.endsWith("Refund credit has been issued.\n\n\n\n" + QByteArray::fromHex("1d564103")));
    const QList<QByteArray> lines = textLines(bytes);
    EXPECT_TRUE(lines.contains("Date: 2026-02-01 18:30:00")) << "the moment of printing";
    // Neither the call nor the order names a cashier; the line then carries the word "Cashier" as
    // its value.
    EXPECT_TRUE(lines.contains("Cashier: Cashier"));
    // The 16 blanks are the empty name column and its separator. The 10 blanks are 4 that fill the
    // quantity column, 1 separator and 5 that fill the amount column, so the row keeps its 32
    // columns.
    EXPECT_TRUE(lines.contains(QByteArray(16, ' ') + "2" + QByteArray(10, ' ') + "$2.50"))
        << "a null name prints empty";

    // An empty item list and a zero refund are accepted too. QTime() is an invalid time, which
    // QDateTime turns into midnight when the date is valid.
    const QByteArray walkIn =
        EscPosBuilder::buildCreditNote(order({}), {}, 0, QDateTime(QDate(2026, 2, 1), QTime()));
    EXPECT_FALSE(walkIn.contains("Customer:"));
}

// Names, the customer and the tagline come from outside. A control byte in them would reach the
// printer as a command (ESC p opens the drawer, GS V cuts) or break the 32 columns (a line feed);
// each one prints as a blank instead, so the receipt is the one built from the blanked texts.
TEST(EscPosBuilder, ControlCharactersInPrintedTextsBecomeBlanks)
{
    // Both texts of a pair have the same length: one control character gives one blank, and
    // neighbouring blanks are not merged. "\r\n\t" therefore becomes three blanks.
    struct Text {
        QString raw;
        QString blanked;
    };
    const QChar esc(0x1B), gs(0x1D), dle(0x10), eot(0x04), nul(0x00), del(0x7F);
    const Text cashier{QStringLiteral("Ann\nLee"), QStringLiteral("Ann Lee")};
    const Text tagline{QStringLiteral("Thanks\r\n\tbye") + esc + QStringLiteral("i"),
                       QStringLiteral("Thanks   bye i")};
    const Text customer{QStringLiteral("Zo") + del + gs + QStringLiteral("VA") + QChar(0x03),
                        QStringLiteral("Zo  VA ")};
    // 0xFA is the letter ú as a QChar, not a control character, so it has to survive while the NUL
    // and 0x19 before it are blanked.
    const Text drawer{QStringLiteral("Tea") + esc + QStringLiteral("p") + nul + QChar(0x19) +
                          QChar(0xFA),
                      QStringLiteral("Tea p  \u00fa")};
    const Text accented{QStringLiteral("Caf\u00e9") + esc + QStringLiteral("@x") + dle + eot,
                        QStringLiteral("Caf\u00e9 @x  ")};
    // Blanks from leading control characters use up name columns like any other character: three
    // blanks and "Long name cu" fill the 15.
    const Text status{QString(dle) + eot + QChar(0x01) + QStringLiteral("Long name cut here"),
                      QStringLiteral("   Long name cut here")};

    // The parameter chooses the raw or the blanked member for all texts at once, so two receipts
    // built this way differ in nothing but their input. Equal output then shows that the builder
    // did the blanking.
    const auto receipt = [&](auto pick) {
        return EscPosBuilder::buildReceipt(
            pick(cashier), pick(tagline),
            order(
                {line(pick(drawer), 2, 1), line(pick(accented), 4.5, 1), line(pick(status), 1, 3)},
                pick(customer), DiscountType::none, 0, QStringLiteral("cash")));
    };
    const QByteArray bytes = receipt([](const Text &t) { return t.raw; });
    EXPECT_EQ(render(bytes).toStdString(),
              render(receipt([](const Text &t) { return t.blanked; })).toStdString());
    expectGolden(QStringLiteral("control_characters"), bytes);

    // The credit note takes its outside texts from the customer and the returned items, so those
    // vary here while the order's own line stays fixed.
    const auto note = [&](auto pick) {
        return EscPosBuilder::buildCreditNote(
            order({line(QStringLiteral("Tea"), 2, 1)}, pick(customer)),
            {{pick(drawer), 1, 2}, {pick(status), 1, 3}}, 5,
            QDateTime(QDate(2026, 2, 1), QTime(18, 30, 0)));
    };
    EXPECT_EQ(render(note([](const Text &t) { return t.raw; })).toStdString(),
              render(note([](const Text &t) { return t.blanked; })).toStdString());

    // The only control bytes left are the builder's own commands and line feeds.
    QByteArray rest = bytes;
    // Commands are removed as whole sequences because they contain control bytes of their own,
    // such as the 0x03 that ends the cut. An ESC p left over from a name is not in this list, so
    // its ESC would remain and fail the loop below. The ESC @ in the accented name does match an
    // entry; the comparison with the blanked receipt covers that one.
    for (const char *command :
         {"1b40", "1b6100", "1b6101", "1b6102", "1b4501", "1b4500", "1d564103"})
        rest.replace(QByteArray::fromHex(command), QByteArray());
    for (const char c : rest) {
        const auto u = static_cast<unsigned char>(c);
        // 0x7F is tested by itself because it lies above 0x20 and is still a control character.
        EXPECT_TRUE(u == '\n' || (u >= 0x20 && u != 0x7F)) << "byte " << int(u);
    }
}
