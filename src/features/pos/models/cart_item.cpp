/*
 * Builds order lines whose data is fixed once constructed. Each constructor here allocates its own
 * block of fields, and since equality compares the block's address, a line made here equals just
 * itself and its plain copies.
 */
#include "features/pos/models/cart_item.h"

CartItem::CartItem() : d(std::make_shared<const Fields>()) {}

CartItem::CartItem(Fields fields) : d(std::make_shared<const Fields>(std::move(fields))) {}

CartItem CartItem::copyWith(const Changes &changes) const
{
    // The changes go into a copy of the fields, because other CartItems may share the block behind
    // d.
    Fields next = *d;
    if (changes.quantity)
        next.quantity = *changes.quantity;
    if (changes.selectedColor)
        next.selectedColor = changes.selectedColor;
    if (changes.selectedSize)
        next.selectedSize = changes.selectedSize;
    if (changes.selectedThirdOption)
        next.selectedThirdOption = changes.selectedThirdOption;
    return CartItem(std::move(next));
}

// Even without changes this allocates a new block, so the result differs from its source under ==,
// unlike a plain copy.
CartItem CartItem::copyWith() const
{
    return CartItem(*d);
}

namespace
{
nlohmann::ordered_json optionalText(const std::optional<QString> &value)
{
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
}
} // namespace

nlohmann::ordered_json CartItem::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["product"] = d->product.toJson();
    json["quantity"] = d->quantity;
    json["selected_size"] = optionalText(d->selectedSize);
    json["selected_color"] = optionalText(d->selectedColor);
    json["selected_third_option"] = optionalText(d->selectedThirdOption);
    json["notes"] = optionalText(d->notes);
    return json;
}
