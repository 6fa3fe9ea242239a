#include "features/pos/models/checkout_rules.h"

#include "core/format/decimal_text.h"
#include "core/format/money_text.h"
#include "features/pos/models/order.h"

#include <cmath>

namespace checkoutrules
{

namespace
{

// The amount in whole cents as its two-decimal text shows it.
double shownCents(double amount)
{
    const auto shown = parseDecimal(fixedDecimalText(amount, 2));
    return std::round(shown.value_or(amount) * 100);
}

} // namespace

double nextMultipleAbove(double total, double step)
{
    // 5 + total − (total mod step), on the amount shown: a total that prints as 15.00 is a
    // multiple even when the double behind it is 14.999999999999998.
    const double stepCents = step * 100;
    return (std::floor(shownCents(total) / stepCents) + 1) * step;
}

QList<QuickCashButton> quickCashButtons(double total)
{
    const double five = nextMultipleAbove(total, 5);
    const double ten = nextMultipleAbove(total, 10);
    QList<QuickCashButton> buttons{
        {QStringLiteral("exact"), QStringLiteral("Exact Amount"), false, total},
        {QStringLiteral("next5"), QStringLiteral("$") + fixedDecimalText(five, 0), false, five},
        {QStringLiteral("next10"), QStringLiteral("$") + fixedDecimalText(ten, 0), false, ten},
    };
    for (const int add : {1, 5, 10, 20, 50})
        buttons.append({QStringLiteral("add") + QString::number(add),
                        QStringLiteral("+$") + QString::number(add), true, double(add)});
    return buttons;
}

bool isCashShort(double cashReceived, double total)
{
    return shownCents(cashReceived) < shownCents(total);
}

ChangeBox changeBox(double cashReceived, double total)
{
    // The difference of the two amounts as shown, so the box agrees with the cash check.
    const double cents = shownCents(cashReceived) - shownCents(total);
    if (cents < 0)
        return {true, QStringLiteral("Outstanding:"), moneyText(-cents / 100)};
    return {false, QStringLiteral("Change to Return:"), moneyText(cents / 100)};
}

double parseCashText(QStringView text)
{
    return parseDecimal(text).value_or(0);
}

QString cashFieldText(double amount)
{
    return fixedDecimalText(amount, 2);
}

QString initialMethod(const Order &order)
{
    return order.paymentMethod().value_or(QStringLiteral("cash"));
}

bool stacksColumns(double availableWidth)
{
    return availableWidth < kDialogWidth + 32;
}

QString methodPanelTitle(QStringView method)
{
    if (method == u"card")
        return QStringLiteral("Card Terminal");
    if (method == u"qr")
        return QStringLiteral("QR Payment Code");
    return QStringLiteral("Cash Received");
}

} // namespace checkoutrules
