/*
 * Checks the checkout's cash arithmetic and texts with tables of totals and typed amounts, passed
 * straight to plain functions. Quick buttons are built from a total and pressed through a local
 * helper, and the resulting cash then goes to the field text and the change box. Several rows use
 * doubles that lie slightly off the two-decimal amount shown, and the expected results follow the
 * shown amount, not the binary one.
 */
#include "features/pos/models/checkout_rules.h"
#include "features/pos/models/order.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace checkoutrules;

namespace
{

QStringList labels(const QList<QuickCashButton> &buttons)
{
    QStringList out;
    for (const QuickCashButton &b : buttons)
        out.append(b.label);
    return out;
}

// Presses quick buttons by label the way the dialog applies them.
double press(double cash, const QList<QuickCashButton> &buttons, const QString &label)
{
    for (const QuickCashButton &b : buttons) {
        if (b.label == label)
            return b.adds ? cash + b.amount : b.amount;
    }
    // An unknown label marks the test as failed without stopping it, and the cash goes back
    // unchanged so the caller can carry on.
    ADD_FAILURE() << "no button " << label.toStdString();
    return cash;
}

} // namespace

TEST(CheckoutRules, QuickCashAmounts)
{
    struct Row {
        const char *name;
        double total;
        const char *five;
        const char *ten;
    };
    // The two set amounts are the next multiples of 5 and of 10 strictly above the total as shown:
    // 12.30 gives 15 and 20, while 20.00 gives 25 and 30.
    const Row rows[] = {
        {"12.30", 12.30, "$15", "$20"},
        {"exact multiple of both goes to the next", 20.00, "$25", "$30"},
        {"multiple of 5 only", 15.00, "$20", "$20"},
        {"just above a multiple", 20.01, "$25", "$30"},
        {"just below a multiple", 19.99, "$20", "$20"},
        {"shown as 15.00 though the double is below", 14.999999999999998, "$20", "$20"},
        {"zero", 0, "$5", "$10"},
        {"tax noise: 12.30 plus 10 %", 12.3 + 12.3 * 0.1, "$15", "$20"},
        {"negative total", -3.3, "$0", "$0"},
        {"large", 12345.67, "$12350", "$12350"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto buttons = quickCashButtons(row.total);
        // The row of eight labels keeps its length and order even when both set amounts coincide,
        // as for 15.00, where "$20" appears twice.
        EXPECT_EQ(labels(buttons), (QStringList{"Exact Amount", row.five, row.ten, "+$1", "+$5",
                                                "+$10", "+$20", "+$50"}));
        // Compared bit for bit, so the noisy total from 12.3 plus 10 % has to come back unrounded.
        EXPECT_EQ(buttons[0].amount, row.total) << "exact means the total itself";
    }

    // 12.30: "Exact Amount", then "+$5" twice gives 22.30 and $10.00 of change.
    const auto buttons = quickCashButtons(12.30);
    double cash = press(0, buttons, QStringLiteral("Exact Amount"));
    cash = press(cash, buttons, QStringLiteral("+$5"));
    cash = press(cash, buttons, QStringLiteral("+$5"));
    EXPECT_EQ(cashFieldText(cash), "22.30");
    EXPECT_EQ(changeBox(cash, 12.30),
              (ChangeBox{false, QStringLiteral("Change to Return:"), QStringLiteral("$10.00")}));
    EXPECT_EQ(press(cash, buttons, QStringLiteral("$15")), 15) << "a set button replaces the cash";
}

TEST(CheckoutRules, CashCheckAndChangeBox)
{
    struct Row {
        const char *name;
        double cash;
        double total;
        // The underscore is needed because short is a keyword.
        bool short_;
        const char *label;
        const char *amount;
    };
    const Row rows[] = {
        {"exact", 12.30, 12.30, false, "Change to Return:", "$0.00"},
        {"one cent short", 12.29, 12.30, true, "Outstanding:", "$0.01"},
        {"one cent over", 12.31, 12.30, false, "Change to Return:", "$0.01"},
        {"nothing received", 0, 12.30, true, "Outstanding:", "$12.30"},
        // 12.30 plus 10 % is the double 13.530000000000001: cash typed as shown is enough.
        {"cash as shown for a total with binary noise", 13.53, 12.3 + 12.3 * 0.1, false,
         "Change to Return:", "$0.00"},
        {"a cent short of a noisy total", 13.52, 12.3 + 12.3 * 0.1, true, "Outstanding:", "$0.01"},
        {"negative total", 0, -3.3, false, "Change to Return:", "$3.30"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isCashShort(row.cash, row.total), row.short_);
        const ChangeBox box = changeBox(row.cash, row.total);
        // The box has to agree with isCashShort, or the label would contradict the check on the
        // same amounts.
        EXPECT_EQ(box.outstanding, row.short_);
        EXPECT_EQ(box.label, row.label);
        EXPECT_EQ(box.amountText, row.amount);
    }
}

TEST(CheckoutRules, CashTextAndStartingMethod)
{
    struct Row {
        const char *text;
        double amount;
    };
    // Text that is no number counts as 0, and so does a comma as decimal separator; surrounding
    // blanks, exponents and a minus sign are accepted.
    for (const Row &row : {Row{"22.30", 22.3}, Row{" 5 ", 5}, Row{"abc", 0}, Row{"", 0},
                           Row{"1e2", 100}, Row{"12,30", 0}, Row{"-4", -4}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseCashText(QString::fromLatin1(row.text)), row.amount);
    }
    EXPECT_EQ(cashFieldText(12.3), "12.30");
    EXPECT_EQ(cashFieldText(2.675), "2.67") << "the exact double is 2.67499...";
    // 0.125 is an exact tie in binary, so this pins rounding up where half-to-even would give
    // 0.12.
    EXPECT_EQ(cashFieldText(0.125), "0.13");

    Order::Fields f;
    EXPECT_EQ(initialMethod(Order(f)), "cash");
    f.paymentMethod = QStringLiteral("qr");
    EXPECT_EQ(initialMethod(Order(f)), "qr");

    EXPECT_FALSE(stacksColumns(1280));
    EXPECT_TRUE(stacksColumns(600));
}
