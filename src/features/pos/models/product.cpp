/*
 * Turns a product into a JSON object whose keys keep the order in which they are assigned; the
 * option lists go through stringArray().
 */
#include "features/pos/models/product.h"

namespace
{
nlohmann::ordered_json stringArray(const QStringList &values)
{
    // Created as an array up front, so an empty list is written as [] and not as null.
    auto array = nlohmann::ordered_json::array();
    for (const QString &value : values)
        array.push_back(value.toStdString());
    return array;
}
} // namespace

nlohmann::ordered_json Product::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = m.id.toStdString();
    json["name"] = m.name.toStdString();
    json["sku"] = m.sku.toStdString();
    json["price"] = m.price;
    // Keys of several words use snake_case, unlike the camelCase keys of OrderTab::toJson(), so
    // the two styles can meet in one document.
    json["cost_price"] = m.costPrice;
    json["image_url"] = m.imageUrl.toStdString();
    json["category"] = m.category.toStdString();
    json["stock"] = m.stock;
    json["sizes"] = stringArray(m.sizes);
    json["colors"] = stringArray(m.colors);
    json["third_options"] = stringArray(m.thirdOptions);
    json["third_option_name"] = m.thirdOptionName.toStdString();
    json["low_stock_threshold"] = m.lowStockThreshold;
    return json;
}
