/*
 * Defines how an order is served and converts it to and from text. enumName() and
 * orderTypeFromName() must agree on the spellings, or a written value can't be read back.
 */
#pragma once

#include <QString>
#include <optional>

// How an order is served.
enum class OrderType { dineIn, takeaway, delivery };

// The wire form: "dineIn", "takeaway", "delivery".
[[nodiscard]] inline QString enumName(OrderType type)
{
    switch (type) {
    case OrderType::dineIn:
        return QStringLiteral("dineIn");
    case OrderType::takeaway:
        // Shares the final return, which also answers for a value outside the enum.
        break;
    case OrderType::delivery:
        return QStringLiteral("delivery");
    }
    return QStringLiteral("takeaway");
}

// The diagnostic form: "OrderType.dineIn".
[[nodiscard]] inline QString enumText(OrderType type)
{
    return QStringLiteral("OrderType.") + enumName(type);
}

[[nodiscard]] inline std::optional<OrderType> orderTypeFromName(const QString &name)
{
    if (name == QLatin1String("dineIn"))
        return OrderType::dineIn;
    if (name == QLatin1String("takeaway"))
        return OrderType::takeaway;
    if (name == QLatin1String("delivery"))
        return OrderType::delivery;
    // Matching is exact and case-sensitive: "DineIn" gives none, and the caller picks the
    // fallback.
    return std::nullopt;
}
