/*
 * Checks that RecordListModel turns a complete new list into row-level changes. The model gets a
 * function that returns a record's key, here its id, and setRecords() takes the whole target list.
 * watch() counts the signals one such call emits, while QAbstractItemModelTester aborts the run if
 * they do not fit the model's contents. A table pins exact counts for known edits, and a random
 * sequence checks that the final list is right.
 */
#include "core/state/record_list_model.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// A gadget, so its properties can be found by name through the meta-object; the role test expects
// one role for the quantity property.
struct Row {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(int quantity MEMBER quantity)
public:
    QString id;
    int quantity = 0;
    // Compares id and quantity, so a row that keeps its id but gets another quantity is a
    // different record under the same key.
    friend bool operator==(const Row &, const Row &) = default;
};

QList<Row> rows(std::initializer_list<std::pair<const char *, int>> items)
{
    QList<Row> out;
    for (const auto &[id, q] : items)
        out.append(Row{QString::fromLatin1(id), q});
    return out;
}

// Counts signals and not rows: one rowsRemoved that spans two rows would add 1.
struct Events {
    int inserted = 0, removed = 0, moved = 0, changed = 0, reset = 0;
};

Events watch(QAbstractItemModel &model, std::function<void()> action)
{
    Events e;
    // Context object for the connections. It is declared after e and so destroyed before it, which
    // disconnects the lambdas before the counters they refer to are gone.
    QObject guard;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &guard, [&] { ++e.inserted; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &guard, [&] { ++e.removed; });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, &guard, [&] { ++e.moved; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &guard, [&] { ++e.changed; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &guard, [&] { ++e.reset; });
    action();
    return e;
}
} // namespace

#include "record_list_model_test.moc"

TEST(RecordListModel, RolesAreTheRecordProperties)
{
    RecordListModel<Row> model([](const Row &r) { return r.id; });
    model.setRecords(rows({{"a", 1}}));
    const auto roles = model.roleNames();
    EXPECT_TRUE(roles.values().contains("record"));
    EXPECT_TRUE(roles.values().contains("quantity"));
    // Role numbers are the model's own choice, so the test finds this one by looking up its name.
    const int quantityRole = roles.key("quantity");
    EXPECT_EQ(model.data(model.index(0), quantityRole).toInt(), 1);
    EXPECT_EQ(model.data(model.index(0), RecordListModel<Row>::RecordRole).value<Row>().id,
              QStringLiteral("a"));
}

TEST(RecordListModel, AppliesRowLevelChanges)
{
    struct Case {
        const char *name;
        QList<Row> before;
        QList<Row> after;
        int inserted, removed, moved, changed;
    };
    // The counts demand the smallest edit. Turning a, b, c into c, a, b is one move of c, not a
    // removal and an insertion. "Replace all" shares no id between the lists, so a and b leave and
    // x and y arrive, one signal per row: 2 and 2.
    const Case cases[] = {
        {"append one", rows({{"a", 1}, {"b", 1}}), rows({{"a", 1}, {"b", 1}, {"c", 1}}), 1, 0, 0,
         0},
        {"change one quantity", rows({{"a", 1}, {"b", 1}, {"c", 1}}),
         rows({{"a", 1}, {"b", 2}, {"c", 1}}), 0, 0, 0, 1},
        {"remove the middle", rows({{"a", 1}, {"b", 1}, {"c", 1}}), rows({{"a", 1}, {"c", 1}}), 0,
         1, 0, 0},
        {"insert at the front", rows({{"a", 1}}), rows({{"z", 1}, {"a", 1}}), 1, 0, 0, 0},
        {"move last to first", rows({{"a", 1}, {"b", 1}, {"c", 1}}),
         rows({{"c", 1}, {"a", 1}, {"b", 1}}), 0, 0, 1, 0},
        {"clear", rows({{"a", 1}, {"b", 1}}), {}, 0, 2, 0, 0},
        {"replace all", rows({{"a", 1}, {"b", 1}}), rows({{"x", 1}, {"y", 1}}), 2, 2, 0, 0},
        {"same list", rows({{"a", 1}, {"b", 1}}), rows({{"a", 1}, {"b", 1}}), 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordListModel<Row> model([](const Row &r) { return r.id; });
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRecords(c.before);
        // Watching starts after the first fill, so only the step from before to after is counted.
        const Events e = watch(model, [&] { model.setRecords(c.after); });
        EXPECT_EQ(model.records(), c.after);
        // A reset would reach the target list too, but attached views would lose their selection
        // and scroll position.
        EXPECT_EQ(e.reset, 0);
        EXPECT_EQ(e.inserted, c.inserted);
        EXPECT_EQ(e.removed, c.removed);
        EXPECT_EQ(e.moved, c.moved);
        EXPECT_EQ(e.changed, c.changed);
    }
}

TEST(RecordListModel, ReachesAnyTargetList)
{
    // Random edits must always end at exactly the target list.
    QRandomGenerator gen(7);
    // One model serves the whole run, so each round edits the list left by the round before. The
    // fixed seed repeats the same rounds on every run.
    RecordListModel<Row> model([](const Row &r) { return r.id; });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int round = 0; round < 300; ++round) {
        QList<Row> target;
        QStringList pool{"a", "b", "c", "d", "e", "f", "g", "h"};
        // Taking the first n ids of a shuffled pool gives a random order without repeats, so no
        // target holds the same key twice.
        std::shuffle(pool.begin(), pool.end(), gen);
        // The upper bound is exclusive, so the + 1 allows all 8 ids; 0 gives an empty target.
        const int n = int(gen.bounded(pool.size() + 1));
        for (int i = 0; i < n; ++i)
            target.append(Row{pool[i], int(gen.bounded(3))});
        model.setRecords(target);
        // Stops at the first wrong round, since later rounds would start from a list that is
        // already off.
        ASSERT_EQ(model.records(), target) << "round " << round;
    }
}
