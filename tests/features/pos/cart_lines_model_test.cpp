/*
 * Checks that the cart's list model turns a newly given list of lines into the smallest row
 * signals these cases allow, and that its roles deliver ready-made texts. The test edits a plain
 * list, hands the whole of it to setLines and compares the signals logged since the previous step.
 * Row-level signals matter because a reset would make a view rebuild its delegates.
 */
#include "features/pos/listmodels/cart_lines_model.h"
#include "support/test_support.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

// The id doubles as the name, and price and stock are fixed, so two lines differ just by id and
// quantity.
CartItem line(const QString &id, qint64 quantity = 1)
{
    return CartItem({.product = Product({.id = id, .name = id, .price = 1.5, .stock = 99}),
                     .quantity = quantity});
}

// Every change signal of the model, as "insert 2-2", "remove 0-1", "change 3-3", "reset".
class ChangeLog
{
public:
    explicit ChangeLog(CartLinesModel &model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &, int a, int b) { add("insert", a, b); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex &, int a, int b) { add("remove", a, b); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex &a, const QModelIndex &b) {
                             add("change", a.row(), b.row());
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context,
                         [this] { m_entries << QStringLiteral("reset"); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_context,
                         [this] { m_entries << QStringLiteral("move"); });
    }
    // Empties the log while returning it, so the next step sees its own signals alone.
    QStringList take() { return std::exchange(m_entries, {}); }

private:
    void add(const char *what, int a, int b)
    {
        m_entries << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(a).arg(b);
    }
    // Context object of the connections: they end when it is destroyed, so no lambda can run with
    // a dangling this.
    QObject m_context;
    QStringList m_entries;
};

TEST(CartLinesModel, ChangesAreRowLevel)
{
    CartLinesModel model;
    // Checks the model's signals and indexes against the item model contract on each change; in
    // Fatal mode a violation aborts the program.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ChangeLog log(model);

    QList<CartItem> cart{line("a"), line("b"), line("c")};
    model.setLines(cart);
    EXPECT_EQ(log.take(), QStringList{"insert 0-2"});

    struct Step {
        const char *name;
        std::function<void(QList<CartItem> &)> edit;
        QStringList changes;
    };
    // The steps build on one another. After the two removals the cart is c, d; the four lines x to
    // w then reuse rows 0-1 as changes and insert 2-3. Going down to q changes row 0 and removes
    // 1-3, so rows are matched by position once the ids differ.
    const Step steps[] = {
        {"append", [](QList<CartItem> &c) { c.append(line("d")); }, {"insert 3-3"}},
        {"new quantity in the middle: one row changes",
         [](QList<CartItem> &c) { c[1] = c[1].copyWith({.quantity = 2}); },
         {"change 1-1"}},
        {"same lines: nothing", [](QList<CartItem> &) {}, {}},
        {"remove the middle", [](QList<CartItem> &c) { c.removeAt(1); }, {"remove 1-1"}},
        {"remove the first", [](QList<CartItem> &c) { c.removeFirst(); }, {"remove 0-0"}},
        {"another tab with more lines",
         [](QList<CartItem> &c) {
             c = {line("x"), line("y"), line("z"), line("w")};
         },
         {"change 0-1", "insert 2-3"}},
        {"another tab with fewer lines",
         [](QList<CartItem> &c) { c = {line("q")}; },
         {"change 0-0", "remove 1-3"}},
        {"emptied", [](QList<CartItem> &c) { c.clear(); }, {"remove 0-0"}},
    };
    for (const Step &step : steps) {
        step.edit(cart);
        model.setLines(cart);
        EXPECT_EQ(log.take(), step.changes) << step.name;
        // Stops at the first wrong content, since the following steps start from this cart.
        ASSERT_EQ(model.lines(), cart) << step.name;
    }
}

TEST(CartLinesModel, RolesCarryTheLinesTexts)
{
    CartLinesModel model;
    const Product shirt({.id = "p",
                         .name = "Shirt",
                         .price = 3.5,
                         .stock = 5,
                         .sizes = {"S", "M"},
                         .colors = {"Red", "Blue"},
                         .thirdOptions = {"Slim"},
                         .thirdOptionName = "Fit"});
    model.setLines(
        {CartItem({.product = shirt, .quantity = 3, .selectedSize = "M", .selectedColor = "Green"}),
         line("plain")});
    const QHash<int, QByteArray> roles = model.roleNames();
    // Finds a role number by its name, the way QML addresses roles. A name missing from the table
    // would give role 0.
    const auto value = [&](int row, const char *role) {
        return model.data(model.index(row), roles.key(role));
    };
    EXPECT_EQ(value(0, "name").toString(), QStringLiteral("Shirt"));
    EXPECT_EQ(value(0, "unitPriceText").toString(), QStringLiteral("$3.50 each"));
    EXPECT_EQ(value(0, "quantity").toLongLong(), 3);
    EXPECT_EQ(value(0, "sizeEntries").toStringList(), (QStringList{"Size: S", "Size: M"}));
    // The index is the position of the chosen value among the product's options: M is second in S,
    // M, so 1. No choice, or one not on offer, gives -1.
    EXPECT_EQ(value(0, "sizeIndex").toInt(), 1);
    EXPECT_EQ(value(0, "colorIndex").toInt(), -1) << "a colour the product does not offer";
    EXPECT_EQ(value(0, "thirdEntries").toStringList(), QStringList{"Fit: Slim"});
    EXPECT_EQ(value(0, "thirdIndex").toInt(), -1);
    EXPECT_TRUE(value(1, "sizeEntries").toStringList().isEmpty());
    EXPECT_EQ(value(1, "sizeIndex").toInt(), -1);
}

} // namespace
