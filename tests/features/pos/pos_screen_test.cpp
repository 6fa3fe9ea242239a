// The register screen offscreen: the shift gate, the layout by width with the floating cart bar,
// and the floor map driven with mouse clicks.
#include "app/app_fonts.h"
#include "features/pos/models/product.h"
#include "features/pos/providers/active_features_notifier.h"
#include "features/pos/providers/active_order_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/restaurant_view_notifier.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class PosScreenTest : public QmlFixture
{
protected:
    void SetUp() override
    {
        static const bool fonts = loadAppFonts();
        EXPECT_TRUE(fonts);
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
    }

    bool show(int width, int height = 700)
    {
        const QByteArray qml = "import QtQuick\nimport QtQuick.Controls\nimport Vidivo\n"
                               "ApplicationWindow { width: " +
                               QByteArray::number(width) +
                               "; height: " + QByteArray::number(height) +
                               "\n PosScreen { anchors.fill: parent } }";
        return load(qml) != nullptr;
    }

    void enable(FeatureFlag flag, bool on = true)
    {
        scope.get<ActiveFeaturesNotifier>().toggleFeature(flag, on);
    }

    static bool shown(QQuickItem *item) { return item && item->isVisible(); }

    OrderTabsNotifier &tabs() { return scope.get<OrderTabsNotifier>(); }
};

Product product(const QString &id, double price)
{
    return Product({.id = id, .name = id, .price = price, .stock = 50});
}

} // namespace

TEST_F(PosScreenTest, CartBesideFromNineHundredAndAFloatingBarBelow)
{
    struct Row {
        int width;
        bool wide;
    };
    for (const Row row : {Row{900, true}, Row{899, false}, Row{1280, true}, Row{600, false}}) {
        SCOPED_TRACE(row.width);
        ASSERT_TRUE(show(row.width));
        EXPECT_EQ(shown(find("sideCart")), row.wide);
        // An empty cart: no bar and no room kept for it.
        EXPECT_FALSE(shown(find("floatingCartBar")));
    }
}

TEST_F(PosScreenTest, TheFloatingBarCountsUnitsAndOpensTheCartSheet)
{
    ASSERT_TRUE(show(899));
    QQuickItem *main = find("mainArea");
    ASSERT_TRUE(main);
    const qreal fullHeight = main->height();

    for (const auto &[id, n] : {std::pair{"a", 2}, std::pair{"b", 1}, std::pair{"c", 4}}) {
        for (int i = 0; i < n; ++i)
            tabs().addItem(product(QString::fromLatin1(id), 1.0));
    }
    QQuickItem *bar = find("floatingCartBar");
    ASSERT_TRUE(waitUntil([&] { return shown(bar); }));
    EXPECT_EQ(find("floatingCartItems")->property("text").toString(), "7 Items Added");
    // 7 units of 1.00, plus 10 % tax.
    EXPECT_EQ(find("floatingCartTotal")->property("text").toString(), "View Cart ($7.70)");
    EXPECT_TRUE(waitUntil([&] { return main->height() == fullHeight - 72; }));

    click(bar);
    auto *sheet = find<QObject>("cartSheet");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
    // It opens at 85 % of the window's height.
    EXPECT_NEAR(sheet->property("height").toDouble(), 0.85 * window()->height(), 1.0);
    const auto bottomOnScreen = [&] {
        return std::abs(sheet->property("y").toDouble() + sheet->property("height").toDouble() -
                        window()->height()) < 1.0;
    };
    EXPECT_TRUE(waitUntil(bottomOnScreen));

    // Closed and opened again, it slides in again; a drag to half the height keeps its foot
    // on the window's.
    QTest::keyClick(window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));
    click(bar);
    ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
    EXPECT_TRUE(waitUntil(bottomOnScreen));
    sheet->setProperty("fraction", 0.5);
    EXPECT_NEAR(sheet->property("height").toDouble(), 0.5 * window()->height(), 1.0);
    EXPECT_TRUE(bottomOnScreen());
}

// Charge in the narrow window's sheet: the sheet closes and the payment dialog opens for the
// active order.
TEST_F(PosScreenTest, ChargeClosesTheSheetAndOpensPaymentForTheActiveOrder)
{
    ASSERT_TRUE(show(600, 900));
    tabs().addItem(product(QStringLiteral("a"), 12.3));
    QQuickItem *bar = find("floatingCartBar");
    ASSERT_TRUE(waitUntil([&] { return shown(bar); }));
    click(bar);
    auto *sheet = find<QObject>("cartSheet");
    ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
    QQuickItem *charge = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        charge = find("cartCharge");
        return shown(charge) && charge->isEnabled();
    }));
    click(charge);

    auto *payment = find<QObject>("checkoutDialog");
    ASSERT_TRUE(payment);
    ASSERT_TRUE(waitUntil([&] { return payment->property("opened").toBool(); }));
    EXPECT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));
    // The snapshot's total: 12.30 plus 10 % tax, offered as the cash received.
    auto *controller = find<QObject>("checkoutController");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->property("grandTotalText").toString(), "$13.53");
    shoot(QStringLiteral("pos_checkout_narrow"));

    // A booked sale: the payment dialog hands its order and the cash to the receipt summary.
    const Order sold = scope.get<ActiveOrderNotifier>().state();
    QMetaObject::invokeMethod(payment, "saleCompleted", Q_ARG(QVariant, QVariant::fromValue(sold)),
                              Q_ARG(QVariant, QVariant(20.0)));
    auto *summary = find<QObject>("receiptSummaryDialog");
    ASSERT_TRUE(summary);
    ASSERT_TRUE(waitUntil([&] { return summary->property("opened").toBool(); }));
    auto *rows =
        find<QObject>("receiptSummaryController")->property("rows").value<QAbstractItemModel *>();
    ASSERT_TRUE(rows);
    QStringList texts;
    for (int r = 0; r < rows->rowCount(); ++r) {
        for (int role : rows->roleNames().keys())
            texts << rows->index(r, 0).data(role).toString();
    }
    EXPECT_TRUE(texts.contains("Cash Tendered:")) << texts.join(' ').toStdString();
    EXPECT_TRUE(texts.contains("$6.47")) << texts.join(' ').toStdString(); // change given
}

TEST_F(PosScreenTest, AClosedShiftGatesTheRegisterOnlyWhenShiftsAreTracked)
{
    ASSERT_TRUE(show(1280));
    const auto loaded = [this](const char *name) {
        QQuickItem *loader = find(name);
        return loader && loader->property("item").value<QQuickItem *>() != nullptr;
    };
    EXPECT_FALSE(shown(find("shiftGate")));
    EXPECT_TRUE(loaded("mainArea"));
    EXPECT_TRUE(loaded("sideCart"));

    enable(FeatureFlag::shiftTracking);
    ASSERT_TRUE(waitUntil([&] { return shown(find("shiftGate")); }));
    EXPECT_FALSE(loaded("mainArea"));
    EXPECT_FALSE(loaded("sideCart"));

    enable(FeatureFlag::shiftTracking, false);
    ASSERT_TRUE(waitUntil([&] { return loaded("mainArea") && loaded("sideCart"); }));
    EXPECT_FALSE(shown(find("shiftGate")));
}

TEST_F(PosScreenTest, FloorMapTapSelectsTheTableThenOpensItsBill)
{
    enable(FeatureFlag::tableManagement);
    ASSERT_TRUE(show(1280, 800));
    ASSERT_TRUE(find("restaurantFloorMap"));

    // A round table's name sits centred, clear of its curved edge.
    QQuickItem *round = find("floorTable_Table 1");
    ASSERT_TRUE(round);
    QQuickItem *name = nullptr;
    for (QObject *o : round->findChildren<QObject *>()) {
        if (o->objectName() == QLatin1String("floorTableName"))
            name = qobject_cast<QQuickItem *>(o);
    }
    ASSERT_TRUE(name);
    // From the shape icon's left edge to the drawn text's right edge.
    QQuickItem *row = name->parentItem();
    const qreal left = row->mapToItem(round, QPointF(row->childItems().first()->x(), 0)).x();
    const qreal right =
        name->mapToItem(round, QPointF(name->property("contentWidth").toReal(), 0)).x();
    EXPECT_NEAR((left + right) / 2, round->width() / 2, 2.0);

    QQuickItem *table = find("floorTable_Table 2");
    ASSERT_TRUE(table);
    click(table);
    EXPECT_EQ(tabs().selectedTabId(), "table-tab-Table 2");
    // A single tap keeps the map; the table is selected but still free.
    QTest::qWait(50);
    EXPECT_TRUE(scope.get<RestaurantViewNotifier>().showsTables());

    // Wait out the double-click interval, so the next click is a tap of its own.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    click(find("floorTable_Table 2"));
    ASSERT_TRUE(waitUntil([&] { return !scope.get<RestaurantViewNotifier>().showsTables(); }));
    EXPECT_TRUE(waitUntil([&] { return find("restaurantFloorMap") == nullptr; }));
}

TEST_F(PosScreenTest, FloorMapAreasAndOccupiedTables)
{
    enable(FeatureFlag::tableManagement);
    tabs().selectOrCreateTableTab(QStringLiteral("Bar 2"));
    tabs().addItem(product("p", 5.0));
    tabs().addItem(product("p", 5.0));
    tabs().selectTab(QStringLiteral("tab-1"));
    ASSERT_TRUE(show(1280, 800));

    EXPECT_TRUE(find("floorTable_Table 1"));
    EXPECT_FALSE(find("floorTable_Bar 2"));
    click(find("floorArea_Bar Counter"));
    ASSERT_TRUE(waitUntil([&] { return find("floorTable_Bar 2") != nullptr; }));
    EXPECT_FALSE(find("floorTable_Table 1"));

    // The occupied bar seat shows its bill: 2 x 5.00 plus tax.
    QQuickItem *card = find("floorTable_Bar 2");
    QQuickItem *badge = nullptr;
    for (QObject *o : card->findChildren<QObject *>()) {
        if (o->objectName() == QLatin1String("floorTableBadgeText"))
            badge = qobject_cast<QQuickItem *>(o);
    }
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->property("text").toString(), "$11.00");

    // "Add Items" opens that bill in the menu.
    QQuickItem *addItems = nullptr;
    for (QObject *o : card->findChildren<QObject *>()) {
        if (o->objectName() == QLatin1String("floorTableAddItems"))
            addItems = qobject_cast<QQuickItem *>(o);
    }
    ASSERT_TRUE(shown(addItems));
    click(addItems);
    ASSERT_TRUE(waitUntil([&] { return !scope.get<RestaurantViewNotifier>().showsTables(); }));
    EXPECT_EQ(tabs().selectedTabId(), "table-tab-Bar 2");
}
