#pragma once

#include <QString>
#include <optional>

// The order-level discount: a percent of the subtotal, a fixed amount, or none.
enum class DiscountType { percentage, cash, none };

// The wire form: "percentage", "cash", "none".
inline QString enumName(DiscountType type)
{
    switch (type) {
    case DiscountType::percentage:
        return QStringLiteral("percentage");
    case DiscountType::cash:
        return QStringLiteral("cash");
    case DiscountType::none:
        break;
    }
    return QStringLiteral("none");
}

// The diagnostic form: "DiscountType.none".
inline QString enumText(DiscountType type)
{
    return QStringLiteral("DiscountType.") + enumName(type);
}

inline std::optional<DiscountType> discountTypeFromName(const QString &name)
{
    if (name == QLatin1String("percentage"))
        return DiscountType::percentage;
    if (name == QLatin1String("cash"))
        return DiscountType::cash;
    if (name == QLatin1String("none"))
        return DiscountType::none;
    return std::nullopt;
}

// A customer group's discount text: "percentage" and "cash" are discounts, any other text is none.
inline DiscountType discountTypeFromGroupText(const QString &text)
{
    const auto type = discountTypeFromName(text);
    return type ? *type : DiscountType::none;
}
