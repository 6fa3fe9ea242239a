#pragma once

#include <QString>
#include <optional>

// The order-level discount: a percent of the subtotal, a fixed amount, or none.
enum class DiscountType { percentage, cash, none };

// The wire form: "percentage", "cash", "none".
[[nodiscard]] inline QString enumName(DiscountType type)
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
[[nodiscard]] inline QString enumText(DiscountType type)
{
    return QStringLiteral("DiscountType.") + enumName(type);
}

[[nodiscard]] inline std::optional<DiscountType> discountTypeFromName(const QString &name)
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
[[nodiscard]] inline DiscountType discountTypeFromGroupText(const QString &text)
{
    const auto type = discountTypeFromName(text);
    return type ? *type : DiscountType::none;
}
