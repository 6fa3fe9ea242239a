/*
 * Carries one catalogue item as a value. A source fills the plain Fields aggregate, the explicit
 * constructor moves it in, and from then on the const getters and the CONSTANT properties over
 * them only read it. A changed product is therefore a new one, built from a copy of fields().
 */
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

// One sellable catalogue item, immutable; products are told apart by id, never by value.
class Product
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString sku READ sku CONSTANT)
    Q_PROPERTY(double price READ price CONSTANT)
    Q_PROPERTY(double costPrice READ costPrice CONSTANT)
    Q_PROPERTY(QString imageUrl READ imageUrl CONSTANT)
    Q_PROPERTY(QString category READ category CONSTANT)
    Q_PROPERTY(qint64 stock READ stock CONSTANT)
    Q_PROPERTY(QStringList sizes READ sizes CONSTANT)
    Q_PROPERTY(QStringList colors READ colors CONSTANT)
    Q_PROPERTY(QStringList thirdOptions READ thirdOptions CONSTANT)
    Q_PROPERTY(QString thirdOptionName READ thirdOptionName CONSTANT)
    Q_PROPERTY(qint64 lowStockThreshold READ lowStockThreshold CONSTANT)
public:
    // Built by its sources with designated initialisers: Product({.id = "p1", .price = 3.5}).
    struct Fields {
        // Designated initialisers must follow the declaration order, so moving a member here can
        // stop callers from compiling.
        QString id{};
        QString name{};
        QString sku{};
        double price = 0;
        double costPrice = 0;
        QString imageUrl{};
        QString category{};
        qint64 stock = 0;
        QStringList sizes{};
        QStringList colors{};
        QStringList thirdOptions{};
        QString thirdOptionName{};
        // A source that leaves this out gets 5, not 0.
        qint64 lowStockThreshold = 5;
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    Product() = default;
    explicit Product(Fields fields) : m(std::move(fields)) {}

    const QString &id() const { return m.id; }
    const QString &name() const { return m.name; }
    const QString &sku() const { return m.sku; }
    double price() const { return m.price; }
    double costPrice() const { return m.costPrice; }
    const QString &imageUrl() const { return m.imageUrl; }
    const QString &category() const { return m.category; }
    qint64 stock() const { return m.stock; }
    const QStringList &sizes() const { return m.sizes; }
    const QStringList &colors() const { return m.colors; }
    const QStringList &thirdOptions() const { return m.thirdOptions; }
    const QString &thirdOptionName() const { return m.thirdOptionName; }
    qint64 lowStockThreshold() const { return m.lowStockThreshold; }

    // The reference lives as long as the product. To derive a variant, copy it, change the copy
    // and construct again: f.stock = 2, then Product(f).
    const Fields &fields() const { return m; }

    // Keys: id, name, sku, price, cost_price, image_url, category, stock, sizes, colors,
    // third_options, third_option_name, low_stock_threshold.
    nlohmann::ordered_json toJson() const;

    // Compares every field: "p1" with stock 3 differs from "p1" with stock 2. Compare id() to ask
    // whether both are the same item.
    friend bool operator==(const Product &a, const Product &b) { return a.m == b.m; }

private:
    Fields m;
};

// Lets a QVariant hold a Product, which relies on the public default constructor and on copying.
Q_DECLARE_METATYPE(Product)
