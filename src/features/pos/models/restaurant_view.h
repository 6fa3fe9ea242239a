#pragma once

#include <QString>
#include <optional>

// Which pane the register shows in table service: the floor map or the product menu.
enum class RestaurantView { tables, menu };

// The wire form: "tables", "menu".
[[nodiscard]] inline QString enumName(RestaurantView view)
{
    return view == RestaurantView::tables ? QStringLiteral("tables") : QStringLiteral("menu");
}

// The diagnostic form: "RestaurantView.menu".
[[nodiscard]] inline QString enumText(RestaurantView view)
{
    return QStringLiteral("RestaurantView.") + enumName(view);
}

[[nodiscard]] inline std::optional<RestaurantView> restaurantViewFromName(const QString &name)
{
    if (name == QLatin1String("tables"))
        return RestaurantView::tables;
    if (name == QLatin1String("menu"))
        return RestaurantView::menu;
    return std::nullopt;
}
