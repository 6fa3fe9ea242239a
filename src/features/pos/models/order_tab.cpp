/*
 * Creates, copies and serializes order tabs. fresh() and copyWith() both fill a Fields value and
 * move it into a new tab, so an existing tab is never altered; toJson() walks the cart and lets
 * each line write itself.
 */
#include "features/pos/models/order_tab.h"

OrderTab OrderTab::fresh(QString id, QString name)
{
    // What isn't set here comes from the defaults in Fields, so changing those changes every fresh
    // tab.
    Fields fields;
    fields.id = std::move(id);
    fields.name = std::move(name);
    return OrderTab(std::move(fields));
}

OrderTab OrderTab::copyWith(const Changes &changes) const
{
    Fields next = m;
    if (changes.cartItems)
        next.cartItems = *changes.cartItems;
    if (changes.discountType)
        next.discountType = *changes.discountType;
    if (changes.discountValue)
        next.discountValue = *changes.discountValue;
    if (changes.name)
        next.name = *changes.name;
    if (changes.orderType)
        next.orderType = *changes.orderType;
    if (changes.paymentMethod)
        next.paymentMethod = *changes.paymentMethod;
    // An empty optional means "keep", so this can't detach a customer;
    // tabrules::setAttachedCustomer() builds from Fields for that reason.
    if (changes.selectedCustomer)
        next.selectedCustomer = changes.selectedCustomer;
    return OrderTab(std::move(next));
}

nlohmann::ordered_json OrderTab::toJson() const
{
    auto items = nlohmann::ordered_json::array();
    for (const CartItem &item : m.cartItems)
        items.push_back(item.toJson());

    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the output.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = m.id.toStdString();
    json["name"] = m.name.toStdString();
    json["cartItems"] = std::move(items);
    json["customer"] = nullptr;
    json["selectedCustomer"] =
        m.selectedCustomer ? m.selectedCustomer->toJson() : nlohmann::ordered_json(nullptr);
    json["discountType"] = enumName(m.discountType).toStdString();
    json["discountValue"] = m.discountValue;
    json["orderType"] = enumName(m.orderType).toStdString();
    json["tableNumber"] = m.tableNumber ? nlohmann::ordered_json(m.tableNumber->toStdString())
                                        : nlohmann::ordered_json(nullptr);
    json["paymentMethod"] = m.paymentMethod.toStdString();
    return json;
}
