#pragma once

#include "features/pos/models/product.h"

#include <QVariant>
#include <memory>
#include <optional>

// One line of an order. Lines are compared by identity: a CartItem shares its immutable data,
// and two CartItems are equal only when they share it; copyWith() always makes a new line.
class CartItem
{
    Q_GADGET
    Q_PROPERTY(Product product READ product CONSTANT)
    Q_PROPERTY(qint64 quantity READ quantity CONSTANT)
    Q_PROPERTY(QVariant selectedSize READ selectedSizeValue CONSTANT)
    Q_PROPERTY(QVariant selectedColor READ selectedColorValue CONSTANT)
    Q_PROPERTY(QVariant selectedThirdOption READ selectedThirdOptionValue CONSTANT)
    Q_PROPERTY(QVariant notes READ notesValue CONSTANT)
    Q_PROPERTY(double lineAmount READ lineAmount CONSTANT)
public:
    struct Fields {
        Product product{};
        qint64 quantity = 1;
        std::optional<QString> selectedSize{};
        std::optional<QString> selectedColor{};
        std::optional<QString> selectedThirdOption{};
        std::optional<QString> notes{};
    };

    // What copyWith() changes; an omitted member keeps its value (an option cannot be cleared).
    struct Changes {
        std::optional<qint64> quantity{};
        std::optional<QString> selectedColor{};
        std::optional<QString> selectedSize{};
        std::optional<QString> selectedThirdOption{};
    };

    // An empty line of its own.
    CartItem();
    explicit CartItem(Fields fields);

    const Product &product() const { return d->product; }
    qint64 quantity() const { return d->quantity; }
    const std::optional<QString> &selectedSize() const { return d->selectedSize; }
    const std::optional<QString> &selectedColor() const { return d->selectedColor; }
    const std::optional<QString> &selectedThirdOption() const { return d->selectedThirdOption; }
    const std::optional<QString> &notes() const { return d->notes; }
    const Fields &fields() const { return *d; }

    // Unit price times quantity, unrounded.
    double lineAmount() const { return d->product.price() * double(d->quantity); }

    // A new line with the given changes; product and notes are kept.
    [[nodiscard]] CartItem copyWith(const Changes &changes) const;
    [[nodiscard]] CartItem copyWith() const;

    // product (the product's JSON), quantity, selected_size, selected_color,
    // selected_third_option, notes; absent options are written as null.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CartItem &a, const CartItem &b) { return a.d == b.d; }

private:
    QVariant selectedSizeValue() const { return optionalValue(d->selectedSize); }
    QVariant selectedColorValue() const { return optionalValue(d->selectedColor); }
    QVariant selectedThirdOptionValue() const { return optionalValue(d->selectedThirdOption); }
    QVariant notesValue() const { return optionalValue(d->notes); }
    static QVariant optionalValue(const std::optional<QString> &value)
    {
        return value ? QVariant(*value) : QVariant();
    }

    std::shared_ptr<const Fields> d;
};

Q_DECLARE_METATYPE(CartItem)
