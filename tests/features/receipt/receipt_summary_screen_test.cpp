/*
 * Drives the receipt summary dialog inside a QML window, with fakes in place of the printer and
 * the share service. SetUp fills in the session and the members, loads the host window and looks
 * up the dialog and its controller; a test then calls openFor() with an order and reads texts,
 * sizes and states back from items found by name. Printing and sharing take effect asynchronously,
 * so after such a click the tests wait for a condition before they check the outcome.
 */
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/platform/fakes/fake_print_service.h"
#include "core/platform/fakes/fake_share_service.h"
#include "core/state/operation.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/receipt/presentation/receipt_summary_controller.h"
#include "receipt_test_orders.h"
#include "support/qml_fixture.h"
#include "support/test_support.h"

#include <QCoroTimer>
#include <QTimer>

using namespace receipt_test;

namespace
{

// The alias makes the dialog a property of the root object, which is how SetUp reaches it.
constexpr const char *kHost = R"(
import QtQuick
import QtQuick.Controls.Material
import Vidivo

ApplicationWindow {
    property alias summary: summary
    width: 1280
    height: 800
    color: AppTheme.background
    font: AppTheme.bodyFont
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.primary

    ReceiptSummaryDialog {
        id: summary
    }
}
)";

// Keeps the fake print dialog open until the test lets it go.
QCoro::Task<> heldUntil(const bool *released)
{
    // Looks at the flag about every 10 ms. Awaiting a timer hands control back to the event loop,
    // so the window stays live and the test can go on to set the flag; a blocking loop would hang
    // both. The flag must outlive this coroutine, as only its address is held.
    while (!*released) {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(10);
        co_await tick;
    }
}

class ReceiptSummaryScreenTest : public QmlFixture
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        // The signed-in user is u-7, the second member, so a lookup that just took the first would
        // give the wrong name.
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QStringLiteral("token"), QStringLiteral("u-7"), QStringLiteral("t-1")));
        scope.get<CachedMembersNotifier>().set(
            {Member({.userId = QStringLiteral("u-3"), .displayName = QStringLiteral("Other")}),
             Member({.userId = QStringLiteral("u-7"),
                     .email = QStringLiteral("maria@shop.test"),
                     .displayName = QStringLiteral("Maria Lopez")})});
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use both
        // pointers without checking them.
        ASSERT_TRUE(load(kHost));
        dialog = root->property("summary").value<QObject *>();
        ASSERT_NE(dialog, nullptr);
        controller = find<ReceiptSummaryController>("receiptSummaryController");
        ASSERT_NE(controller, nullptr);
    }

    // Opens the dialog through its QML function; an invalid QVariant as cash stands for a sale
    // without tendered cash. It waits for opened rather than visible, because a popup counts as
    // opened only once its enter transition has ended. A failed ASSERT here returns from this
    // helper alone, and the calling test goes on.
    void openFor(const Order &order, const QVariant &cash)
    {
        QMetaObject::invokeMethod(dialog, "openFor", Q_ARG(QVariant, QVariant::fromValue(order)),
                                  Q_ARG(QVariant, cash));
        ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
    }

    // "<label> <value>" of each row shown.
    QStringList shownRows()
    {
        QStringList rows;
        // Ends at the first index with no label or value, so the items must be numbered without
        // gaps. A hidden row is left out but doesn't end the walk.
        for (int i = 0;; ++i) {
            QQuickItem *label = find(QStringLiteral("receiptSummaryLabel_%1").arg(i).toLatin1());
            QQuickItem *value = find(QStringLiteral("receiptSummaryValue_%1").arg(i).toLatin1());
            if (!label || !value)
                return rows;
            if (label->isVisible())
                rows.append(label->property("text").toString() + QLatin1Char(' ') +
                            value->property("text").toString());
        }
    }

    // The item lies inside the window.
    void expectInsideWindow(const char *name)
    {
        QQuickItem *item = find(name);
        ASSERT_NE(item, nullptr) << name;
        // Item coordinates are local, so the box is mapped to the scene before it's compared with
        // the window.
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_TRUE(QRectF(0, 0, window()->width(), window()->height()).contains(box))
            << name << " at " << box.x() << "," << box.y() << " " << box.width() << "x"
            << box.height();
    }

    QObject *dialog = nullptr;
    ReceiptSummaryController *controller = nullptr;
};

const QList<CartItem> kLines{line(QStringLiteral("Espresso"), 3.5, 2),
                             line(QStringLiteral("Croissant"), 2.2, 3)};

} // namespace

TEST_F(ReceiptSummaryScreenTest, CashAndCardSales)
{
    openFor(order(kLines, std::nullopt, DiscountType::none, 0, QStringLiteral("cash")), 20.0);
    EXPECT_EQ(find("receiptSummaryTitle")->property("text").toString(),
              QStringLiteral("Receipt #ORD-123456"));
    EXPECT_EQ(shownRows(),
              (QStringList{"Order Type: TAKEAWAY", "Payment Method: CASH", "Subtotal: $13.60",
                           "Tax (10%): $1.36", "Paid Total: $14.96", "Cash Tendered: $20.00",
                           "Change Given: $5.04"}));
    // This sale has no customer or discount row, so index 2 is the subtotal and 4 the paid total;
    // either extra row would shift them.
    QQuickItem *paid = find("receiptSummaryValue_4");
    QQuickItem *subtotal = find("receiptSummaryValue_2");
    EXPECT_GT(paid->property("font").value<QFont>().pixelSize(),
              subtotal->property("font").value<QFont>().pixelSize())
        << "the paid total is large";
    EXPECT_NE(paid->property("color").value<QColor>(), subtotal->property("color").value<QColor>())
        << "in the primary colour";
    shoot(QStringLiteral("receipt_summary_cash_1280x800"));

    // Card, dine-in, a customer and a discount: no tendered or change rows.
    openFor(order(kLines, QStringLiteral("<b>Ann</b> Lee"), DiscountType::cash, 3.6,
                  QStringLiteral("card"), QDateTime(), OrderType::dineIn),
            QVariant());
    EXPECT_EQ(shownRows(),
              (QStringList{"Order Type: DINEIN", "Customer: <b>Ann</b> Lee", "Payment Method: CARD",
                           "Subtotal: $13.60", "Discount: -$3.60", "Tax (10%): $1.00",
                           "Paid Total: $11.00"}));
    // Markup in a customer name must appear as typed, not turn into bold text.
    EXPECT_TRUE(drawsLiterally(find("receiptSummaryValue_1"), QStringLiteral("<b>Ann</b> Lee")));
    // Resized while open, so the layout has to adapt; value 6 is the last of the seven rows.
    window()->resize(600, 900);
    shoot(QStringLiteral("receipt_summary_card_600x900"));
    for (const char *name : {"receiptSummaryPrint", "receiptSummaryShare", "receiptSummaryClose",
                             "receiptSummaryCheck", "receiptSummaryValue_6"})
        expectInsideWindow(name);
    EXPECT_LE(find("receiptSummaryPrint")->parentItem()->width(), 380);
}

TEST_F(ReceiptSummaryScreenTest, PrintShowsProgressAndPrintsAgainShareAndClose)
{
    bool released = false;
    fakes.printer->onPrint = [](const FakePrintService::Call &) {};
    // The print job stays open until released turns true, which keeps the busy state in place long
    // enough to check.
    fakes.printer->whileOpen = [&released] { return heldUntil(&released); };
    openFor(order(kLines, std::nullopt, DiscountType::none, 0, QStringLiteral("card")), QVariant());

    QQuickItem *print = find("receiptSummaryPrint");
    click(print);
    ASSERT_TRUE(waitUntil([&] { return fakes.printer->calls.size() == 1; }));
    EXPECT_EQ(fakes.printer->calls.at(0).jobName, QStringLiteral("Receipt_ORD-123456"));
    EXPECT_TRUE(find("receiptSummaryProgress")->isVisible());
    EXPECT_FALSE(print->isEnabled()) << "one copy at a time";
    EXPECT_EQ(print->property("text").toString(), QStringLiteral("Printing..."));
    shoot(QStringLiteral("receipt_summary_printing"));
    click(print);
    EXPECT_EQ(fakes.printer->calls.size(), 1);

    released = true;
    ASSERT_TRUE(waitUntil([&] { return print->isEnabled(); }));
    EXPECT_FALSE(find("receiptSummaryProgress")->isVisible());
    EXPECT_TRUE(dialog->property("visible").toBool()) << "printing leaves the summary open";

    // Another copy; the cashier is the signed-in member by name.
    click(print);
    // released is still true, so this job ends by itself. Waiting for the button as well as the
    // call makes sure it has ended before the next step.
    ASSERT_TRUE(waitUntil([&] { return fakes.printer->calls.size() == 2 && print->isEnabled(); }));
    EXPECT_EQ(controller->cashierName(), QStringLiteral("Maria Lopez"));

    // A click outside does not close it.
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // No condition can signal that nothing happened, so a fixed pause gives an unwanted close time
    // to show.
    QTest::qWait(100);
    EXPECT_TRUE(dialog->property("visible").toBool());

    fakes.share->onShare = [](const FakeShareService::Call &) {};
    click(find("receiptSummaryShare"));
    ASSERT_TRUE(waitUntil([&] { return fakes.share->calls.size() == 1; }));
    EXPECT_EQ(fakes.share->calls.at(0).fileName, QStringLiteral("Receipt_ORD-123456.pdf"));

    click(find("receiptSummaryClose"));
    ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
}

TEST_F(ReceiptSummaryScreenTest, PrintFailureIsShown)
{
    fakes.printer->onPrint = [](const FakePrintService::Call &) {
        throw std::runtime_error("No printer is installed");
    };
    openFor(order(kLines), 20.0);
    LogCapture log;
    click(find("receiptSummaryPrint"));
    ASSERT_TRUE(waitUntil([&] { return find("receiptSummaryError")->isVisible(); }));
    // The dialog shows the bare exception text; only the log line carries the prefix.
    EXPECT_EQ(find("receiptSummaryError")->property("text").toString(),
              QStringLiteral("No printer is installed"));
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("Failed to print the receipt: No printer is installed")));
    EXPECT_TRUE(find("receiptSummaryPrint")->isEnabled()) << "the cashier may try again";
}
