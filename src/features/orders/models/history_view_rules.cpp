/*
 * Turns a sold Order into the texts that the history cards, the details view and the offline
 * banner display. The functions keep no state: each reads the order or pending count it is given
 * and returns a new value. Absent optional values get a fallback text here, so callers can show
 * the results as they are.
 */
#include "features/orders/models/history_view_rules.h"

#include "core/format/date_time_text.h"
#include "core/format/money_text.h"

#include <QStringList>

namespace historyrules
{

bool bannerShown(std::optional<int> pendingCount)
{
    return pendingCount.value_or(0) > 0;
}

QString bannerText(std::optional<int> pendingCount)
{
    return QStringLiteral("You have %1 transaction(s) saved offline. Reconnect to the internet to "
                          "sync automatically.")
        .arg(pendingCount.value_or(0));
}

QString receiptTitle(const Order &order)
{
    return QStringLiteral("Receipt #") + order.id();
}

QString cardSummary(const Order &order)
{
    qint64 units = 0;
    // The quantities are summed, not the lines: two lines of 2 and 3 units read "5 items".
    for (const CartItem &line : order.items())
        units += line.quantity();
    return QString::number(units) + QStringLiteral(" items \u2022 ") +
           enumName(order.orderType()).toUpper();
}

QString cardTime(const Order &order)
{
    return storedClockTimeText(order.createdAt());
}

QString dateTimeText(const Order &order)
{
    // The stored form with a blank between date and time, without milliseconds or zone.
    QString text = isoDateTimeText(order.createdAt()).left(19);
    // The size check keeps at(10) inside the text when the stored form is shorter than 11
    // characters.
    if (text.size() > 10 && text.at(10) == QLatin1Char('T'))
        text[10] = QLatin1Char(' ');
    return text;
}

QString orderTypeText(const Order &order)
{
    return enumName(order.orderType()).toUpper();
}

QString customerText(const Order &order)
{
    // The fallback replaces only an absent name; a name that is present but empty stays empty.
    return order.customerName().value_or(QStringLiteral("Walk-in Customer"));
}

QString paymentText(const Order &order)
{
    return order.paymentMethod().value_or(QStringLiteral("cash")).toUpper();
}

QList<DetailLine> detailLines(const Order &order)
{
    QList<DetailLine> out;
    out.reserve(order.items().size());
    int row = 0;
    for (const CartItem &line : order.items()) {
        DetailLine d;
        // Numbered from 0 in line order, so two lines of one product still get different keys.
        d.row = row++;
        d.name = line.product().name();
        QStringList parts;
        if (line.selectedSize())
            parts.append(QStringLiteral("Size: ") + *line.selectedSize());
        if (line.selectedColor())
            parts.append(QStringLiteral("Color: ") + *line.selectedColor());
        // With neither size nor color the join is empty, which makes hasOptions() false.
        d.options = parts.join(QStringLiteral("  "));
        d.quantityText = QString::number(line.quantity()) + QStringLiteral(" x ") +
                         moneyText(line.product().price());
        d.amountText = moneyText(line.lineAmount());
        out.append(std::move(d));
    }
    return out;
}

} // namespace historyrules
