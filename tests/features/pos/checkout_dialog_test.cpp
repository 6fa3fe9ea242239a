/*
 * Drives the register's checkout from a filled cart to the recorded sale, against a shared back
 * office that logs the requests it receives. CheckoutTest signs in, goes online and selects a new
 * tab; its tests then attach a CheckoutController, call begin() and pay, and compare signals,
 * tabs, stock, history and posted bodies. A central theme is the stamp, the order fixed at
 * confirmation: a repeated payment must send the same one, and a changed method a new one.
 * CheckoutDialogScreenTest repeats the flow through the real dialog in a window, with clicks, keys
 * and screenshots.
 */
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/format/money_text.h"
#include "core/messages/message_bar_notifier.h"
#include "core/offline/is_online_notifier.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_connectivity_monitor.h"
#include "core/state/operation.h"
#include "features/orders/models/checkout_payload.h"
#include "features/orders/providers/order_history_notifier.h"
#include "features/pos/presentation/widgets/checkout_controller.h"
#include "features/pos/providers/active_order_notifier.h"
#include "features/pos/providers/approval_prompt.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/products_notifier.h"
#include "features/pos/providers/theme_mode_notifier.h"
#include "support/fake_approval_prompt.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

namespace
{

constexpr const char *kOrders = "/api/v1/pos/orders";

// Filters by method as well as path, because the order history is read with a GET on the same
// path. The result is a copy, so a list taken earlier does not grow with later requests.
std::vector<devbo::RecordedRequest> salePosts()
{
    std::vector<devbo::RecordedRequest> found;
    for (const auto &r : sharedBackoffice().requests()) {
        if (r.method == "POST" && r.path == kOrders)
            found.push_back(r);
    }
    return found;
}

// The register's checkout against the back office: a cashier signed in at Downtown, online,
// with the catalogue loaded and two tabs, the second one selected.
class CheckoutTest : public QmlFixture
{
protected:
    void SetUp() override
    {
        // The back office is shared between tests, so its log and the sales of the previous test
        // must go first; the counts of posts below start from zero.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        // Must be in place before a payment asks for approval; prompt() relies on it for its cast.
        scope.provide<ApprovalPrompt>(std::make_unique<FakeApprovalPrompt>());
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(
                           sharedBackoffice().issueToken("cashier@vidivo.test", "str_downtown")),
                       QStringLiteral("usr_cashier"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
        setOnline(true);
        // Products arrive asynchronously, and fillCart() looks them up by name. A failed ASSERT in
        // SetUp makes GoogleTest skip the test body, so no test runs on an empty catalogue.
        ASSERT_TRUE(waitUntil([&] { return scope.get<ProductsNotifier>().state().size() > 10; }));
        (void)scope.get<OrderHistoryNotifier>();
        tabs().addTab();
    }

    void setOnline(bool online)
    {
        (void)scope.get<IsOnlineNotifier>();
        fakes.connectivity->report(online ? QList<ConnectionKind>{ConnectionKind::Ethernet}
                                          : QList<ConnectionKind>{ConnectionKind::None});
    }

    OrderTabsNotifier &tabs() { return scope.get<OrderTabsNotifier>(); }
    FakeApprovalPrompt &prompt()
    {
        // The static cast is valid only because SetUp provides a FakeApprovalPrompt; with another
        // implementation it would be undefined behaviour.
        return static_cast<FakeApprovalPrompt &>(approvalPrompt(scope));
    }
    MessageBarNotifier &bar() { return scope.get<MessageBarNotifier>(); }

    // Returns a copy of the product as it is now, so stock read before a sale can be compared with
    // stock read after it. An unknown name records a failure and yields a default product, and the
    // test goes on.
    Product product(const QString &name)
    {
        for (const Product &p : scope.get<ProductsNotifier>().state()) {
            if (p.name() == name)
                return p;
        }
        ADD_FAILURE() << "no product " << name.toStdString();
        return {};
    }

    qint64 stockOf(const QString &name) { return product(name).stock(); }

    // Two loaves and a notebook on the selected tab.
    void fillCart()
    {
        tabs().addItem(product(QStringLiteral("Sourdough Loaf")));
        tabs().addItem(product(QStringLiteral("Sourdough Loaf")));
        tabs().addItem(product(QStringLiteral("Notebook A5")));
    }

    // The back office's history of the store, as any register would read it.
    json serverHistory()
    {
        // Goes through the scope's own HttpClient, so it needs the session and working replies on
        // this path.
        return runTask(scope.get<HttpClient>().get(QString::fromLatin1(kOrders)));
    }

    // Counts instead of searching, so a sale recorded twice shows up as 2 and not just as found.
    // Relies on each order in the reply having a receipt_id.
    int serverSalesWith(const QString &receiptId)
    {
        int n = 0;
        for (const json &order : serverHistory())
            n += order["receipt_id"] == receiptId.toStdString();
        return n;
    }
};

TEST_F(CheckoutTest, CashCheckAndMethods)
{
    // An offset of -1e9 is a marker, not an amount: anything below -1e8 makes the test type text
    // that is no number. The other offsets are added to the total, so -0.01 on a total of 20.00
    // types 19.99.
    struct Row {
        const char *name;
        const char *method;
        double cashOffset; // added to the total before typing it
        bool sold;
    };
    const Row rows[] = {
        {"cash short by one cent", "cash", -0.01, false},
        {"cash nothing typed", "cash", -1e9, false},
        {"exact cash", "cash", 0, true},
        {"card skips the cash check", "card", -1e9, true},
        {"qr skips the cash check", "qr", -1e9, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        fillCart();
        CheckoutController c;
        c.attach(scope);
        QSignalSpy completed(&c, &CheckoutController::saleCompleted);
        c.begin();
        // With a total of 0, typing nothing would already be enough cash and the refused rows
        // would prove nothing.
        ASSERT_GT(c.order().total(), 0);
        // What the cashier types: the shown total moved by the offset, or no number at all.
        const QString typed =
            row.cashOffset < -1e8
                ? QStringLiteral("not a number")
                : checkoutrules::cashFieldText(c.order().total() + row.cashOffset);
        // The expected cash is parsed from the same text that is typed, so both sides go through
        // the same formatting and the comparison below can be exact.
        const double cash = checkoutrules::parseCashText(typed);
        c.typeCash(typed);
        c.selectMethod(QString::fromLatin1(row.method));
        // Clears the message of an earlier row, so the text checked below can only come from this
        // payment.
        bar().dismiss();
        // The log runs on through the whole table, so each row compares with its own starting
        // count.
        const auto postsBefore = salePosts().size();

        runTask(c.processPayment());
        EXPECT_EQ(salePosts().size(), postsBefore + (row.sold ? 1 : 0));
        EXPECT_FALSE(c.processing());
        EXPECT_EQ(c.shown(), !row.sold);
        ASSERT_EQ(completed.size(), row.sold ? 1 : 0);
        if (!row.sold) {
            EXPECT_EQ(bar().text(), "Insufficent cash received!");
            EXPECT_TRUE(bar().isError());
            // The cash check comes before the stamp: a refused payment leaves no order behind for
            // a later attempt to reuse.
            EXPECT_FALSE(c.stampedOrder()) << "nothing stamped";
            c.dismiss();
            // The tab stays open after a refusal. Without clearing it, the next fillCart() would
            // add to it and sell four loaves instead of two.
            tabs().clearActiveTab();
            continue;
        }
        const Order sold = completed[0][0].value<Order>();
        EXPECT_EQ(sold.paymentMethod(), QString::fromLatin1(row.method));
        // Cash tendered only for cash, so the summary shows no change rows for card and QR.
        EXPECT_EQ(completed[0][1].isValid(), QLatin1String(row.method) == "cash");
        if (completed[0][1].isValid()) {
            EXPECT_EQ(completed[0][1].toDouble(), cash);
        }
        // The sold tab has been closed, so the next row gets a fresh, selected tab to fill.
        tabs().addTab();
    }
}

TEST_F(CheckoutTest, ASaleLowersStockRecordsItAndClosesTheTab)
{
    fillCart();
    const QString soldTab = tabs().selectedTabId();
    const qint64 loaves = stockOf(QStringLiteral("Sourdough Loaf"));
    const qint64 notebooks = stockOf(QStringLiteral("Notebook A5"));
    // Stock does not go below 0, so with fewer than two loaves the expected loaves - 2 could not
    // be reached.
    ASSERT_GE(loaves, 2);

    CheckoutController c;
    c.attach(scope);
    QSignalSpy completed(&c, &CheckoutController::saleCompleted);
    QSignalSpy closing(&c, &CheckoutController::closeRequested);
    c.begin();
    // Taken before paying, so the finished sale can be compared with what the dialog showed when
    // it opened.
    const Order snapshot = c.order();
    EXPECT_EQ(c.method(), "cash");
    EXPECT_EQ(c.cashText(), checkoutrules::cashFieldText(snapshot.total()));
    // The button adds to the amount already in the field, which begin() fills with the total; that
    // is why the cash reported below is total + 20 and not 20.
    c.pressQuickCash(6); // "+$20"
    // Puts 90 seconds between opening and confirming. Otherwise a sale stamped when the dialog
    // opened would have the same time and pass.
    fakes.clock->advance(90s);

    runTask(c.processPayment());
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(closing.size(), 1);
    EXPECT_FALSE(c.shown());
    const Order sold = completed[0][0].value<Order>();
    EXPECT_EQ(sold.id(), snapshot.id());
    EXPECT_EQ(sold.createdAt(), fakes.clock->now()) << "stamped at the confirmation";
    EXPECT_EQ(sold.paymentMethod(), QStringLiteral("cash"));
    EXPECT_EQ(completed[0][1].toDouble(), snapshot.total() + 20);

    for (const OrderTab &tab : tabs().tabs())
        EXPECT_NE(tab.id(), soldTab) << "the sold tab is closed";
    ASSERT_FALSE(scope.get<OrderHistoryNotifier>().state().isEmpty());
    // The new sale goes to the front of the local history.
    EXPECT_EQ(scope.get<OrderHistoryNotifier>().state().first(), sold);
    EXPECT_EQ(stockOf(QStringLiteral("Sourdough Loaf")), loaves - 2);
    EXPECT_EQ(stockOf(QStringLiteral("Notebook A5")), notebooks - 1);

    const auto posted = salePosts();
    ASSERT_EQ(posted.size(), 1u);
    // Compares the raw text, so key order and number format count too, not only the values.
    EXPECT_EQ(posted[0].body, orderToCheckoutPayload(sold).dump());
}

TEST_F(CheckoutTest, DiscountNeedsASupervisor)
{
    fillCart();
    tabs().setDiscountType(DiscountType::percentage);
    tabs().setDiscountValue(10);

    // Cancelled: nothing is posted and the dialog stays as it was.
    prompt().answer(std::nullopt);
    CheckoutController c;
    c.attach(scope);
    c.begin();
    ASSERT_GT(c.order().discountAmount(), 0);
    runTask(c.processPayment());
    EXPECT_TRUE(salePosts().empty());
    EXPECT_TRUE(c.shown());
    EXPECT_FALSE(c.processing());
    ASSERT_EQ(prompt().requests().size(), 1);
    const ApprovalRequest &asked = prompt().requests()[0];
    EXPECT_EQ(asked.reason, "Authorize order discount / promotion");
    EXPECT_EQ(asked.operation, "pos.discount.apply");
    EXPECT_EQ(asked.resourceType, "pos_order");
    EXPECT_FALSE(asked.resourceId);
    // Unlike the failed cash check, a cancelled approval does leave a stamp, because the
    // supervisor is asked to approve the stamped order itself. The proposal must be that order's
    // exact payload.
    ASSERT_TRUE(c.stampedOrder());
    EXPECT_EQ(asked.proposal, orderToCheckoutPayload(*c.stampedOrder()));

    // Approved by the owner's PIN: the sale carries the approval id.
    const auto approval = runTask(requestSupervisorAuthorization(
        scope.get<HttpClient>(),
        ApprovalRequest{asked.reason, asked.operation, asked.resourceType, std::nullopt,
                        asked.proposal},
        QStringLiteral("1111")));
    ASSERT_TRUE(approval);
    prompt().answer(approval);
    QSignalSpy completed(&c, &CheckoutController::saleCompleted);
    // The same controller is used without another begin(), which shows that the cancelled attempt
    // left it ready to pay.
    runTask(c.processPayment());
    ASSERT_EQ(completed.size(), 1);
    const auto posted = salePosts();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].headers.at("x-approval-request-id"), approval->toStdString());

    // No discount, no supervisor (the fake fails on an unexpected request).
    tabs().addTab();
    fillCart();
    CheckoutController plain;
    plain.attach(scope);
    plain.begin();
    runTask(plain.processPayment());
    // Two requests are the cancelled and the approved attempt; the sale without a discount must
    // not add a third. The two posts are the approved sale and this one.
    EXPECT_EQ(prompt().requests().size(), 2);
    EXPECT_EQ(salePosts().size(), 2u);
}

TEST_F(CheckoutTest, RefusedSaleLeavesTheOrderOpen)
{
    fillCart();
    // A copy, not a reference, because the tab is compared with its later state below.
    const OrderTab before =
        *std::find_if(tabs().tabs().begin(), tabs().tabs().end(),
                      [&](const OrderTab &t) { return t.id() == tabs().selectedTabId(); });
    const auto historyBefore = scope.get<OrderHistoryNotifier>().state();
    // Goes offline only after the cart is filled, so the payment is the first thing to meet the
    // lost connection.
    setOnline(false);

    CheckoutController c;
    c.attach(scope);
    QSignalSpy completed(&c, &CheckoutController::saleCompleted);
    c.begin();
    runTask(c.processPayment());
    EXPECT_TRUE(salePosts().empty()) << "offline: nothing is sent";
    EXPECT_EQ(bar().text(), "Checkout was not accepted. The order remains open.");
    EXPECT_TRUE(bar().isError());
    EXPECT_TRUE(c.shown());
    EXPECT_FALSE(c.processing());
    EXPECT_EQ(completed.size(), 0);
    // The failure is also kept on the operation, apart from the message bar.
    EXPECT_EQ(c.checkout()->status(), Operation::Status::Failed);
    EXPECT_EQ(scope.get<OrderHistoryNotifier>().state(), historyBefore);
    const OrderTab &after = *std::find_if(tabs().tabs().begin(), tabs().tabs().end(),
                                          [&](const OrderTab &t) { return t.id() == before.id(); });
    EXPECT_EQ(after.cartItems(), before.cartItems()) << "the same lines, untouched";

    // Once online again the same dialog sells.
    setOnline(true);
    // No new begin() and no refilled cart: the open dialog must be able to finish the order it
    // already holds.
    runTask(c.processPayment());
    EXPECT_EQ(completed.size(), 1);
}

// The first confirmation reaches the back office, which records the sale but the reply is lost;
// the cashier confirms again and the same sale is posted: one sale, and the dialog completes.
TEST_F(CheckoutTest, ARetriedSaleIsTheSameSale)
{
    fillCart();
    CheckoutController c;
    c.attach(scope);
    QSignalSpy completed(&c, &CheckoutController::saleCompleted);
    c.begin();
    c.selectMethod(QStringLiteral("card"));

    // The request still arrives and is recorded; only the answer is lost. To the cashier this
    // looks the same as a refusal.
    sharedBackoffice().dropReplies(kOrders, true);
    runTask(c.processPayment());
    EXPECT_EQ(bar().text(), "Checkout was not accepted. The order remains open.");
    ASSERT_TRUE(c.shown());
    // Not an exact count, since how many posts one payment makes does not matter here. What
    // matters is that they carry the same body, which is checked for each of them below.
    ASSERT_FALSE(salePosts().empty());
    const std::string firstBody = salePosts().front().body;
    const Order firstStamp = *c.stampedOrder();
    // Replies must work again before the history is read, because it uses the same path.
    sharedBackoffice().dropReplies(kOrders, false);
    EXPECT_EQ(serverSalesWith(c.order().id()), 1) << "the lost reply's sale was recorded";

    // Moves the clock so that a second stamp would differ. If the retry made a new one, its
    // creation time would be 30 seconds later and the comparison with firstStamp would fail.
    fakes.clock->advance(30s);
    runTask(c.processPayment());
    ASSERT_EQ(completed.size(), 1);
    const Order sold = completed[0][0].value<Order>();
    EXPECT_EQ(sold, firstStamp) << "same receipt id and creation time";
    for (const auto &post : salePosts())
        EXPECT_EQ(post.body, firstBody) << "byte-identical";
    // Still one after at least two posts of the same receipt id: the back office treats the repeat
    // as the sale it already has.
    EXPECT_EQ(serverSalesWith(sold.id()), 1) << "one sale";
}

TEST_F(CheckoutTest, AChangedMethodIsANewStamp)
{
    fillCart();
    CheckoutController c;
    c.attach(scope);
    c.begin();
    c.selectMethod(QStringLiteral("card"));
    // Every payment here fails, so the order stays open and the stamp can be checked after each
    // attempt.
    sharedBackoffice().forceReply(kOrders, 503, R"({"error":{"code":"DOWN","message":"down"}})");

    runTask(c.processPayment());
    const Order first = *c.stampedOrder();
    // With the first stamp at time t, the second payment runs at t + 5s and must still carry t.
    // The third, with another method, runs at t + 10s and must carry that time.
    fakes.clock->advance(5s);
    runTask(c.processPayment());
    EXPECT_EQ(*c.stampedOrder(), first) << "the same method: the same sale";

    // No cash needs typing: begin() has filled the field with the total, so the cash check passes.
    c.selectMethod(QStringLiteral("cash"));
    fakes.clock->advance(5s);
    runTask(c.processPayment());
    const Order second = *c.stampedOrder();
    EXPECT_EQ(second.paymentMethod(), QStringLiteral("cash"));
    EXPECT_EQ(second.createdAt(), fakes.clock->now());
    EXPECT_NE(second.createdAt(), first.createdAt());
    const auto posted = salePosts();
    // One post for each of the three payments, which lets the indexes below stand for the
    // attempts.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].body, posted[1].body);
    EXPECT_NE(posted[1].body, posted[2].body);
}

TEST_F(CheckoutTest, ClosedDialogDoesNoBookkeeping)
{
    fillCart();
    const QString tabId = tabs().selectedTabId();
    CheckoutController c;
    c.attach(scope);
    QSignalSpy completed(&c, &CheckoutController::saleCompleted);
    c.begin();
    // The delay leaves time to close the dialog while the sale is under way.
    sharedBackoffice().setLatency(kOrders, 300ms);
    // confirm() starts the payment and returns at once, unlike runTask(), which waits for the end.
    // processing() must be true already, or a quick second press would get through.
    c.confirm();
    EXPECT_TRUE(c.processing());
    c.confirm(); // a second press while processing does nothing
    // Waits until the request has reached the back office, so the dialog is closed after sending
    // and not before.
    ASSERT_TRUE(waitUntil([] { return !salePosts().empty(); }));
    c.dismiss();
    // Closing the dialog does not cancel the operation; it runs to Done with nobody listening.
    ASSERT_TRUE(waitUntil([&] { return c.checkout()->status() == Operation::Status::Done; }));
    // A short run of the event loop, so that a late signal or tab change would show up in the
    // checks below.
    QTest::qWait(50);
    EXPECT_EQ(completed.size(), 0);
    EXPECT_EQ(salePosts().size(), 1u);
    EXPECT_EQ(tabs().selectedTabId(), tabId) << "the tab stays";
    EXPECT_EQ(tabs().tabs().size(), 2);
}

// The dialog itself, at the register's two window sizes.
constexpr const char *kHost = R"(
import QtQuick
import QtQuick.Controls.Material
import Vidivo

ApplicationWindow {
    width: 1280
    height: 800
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.primary
    Material.primary: AppTheme.primary
    Material.background: AppTheme.surface
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyFont

    property var soldOrder
    property var soldCash
    property int sales: 0

    CheckoutDialog {
        objectName: "dialogUnderTest"
        onSaleCompleted: (order, cashTendered) => {
            soldOrder = order
            soldCash = cashTendered
            sales += 1
        }
    }
}
)";

// Adds a real window to the fixture above, so the same cart and back office can be used through
// the dialog's own controls.
class CheckoutDialogScreenTest : public CheckoutTest
{
protected:
    // Runs once for the suite, before its first test and so before a window is created.
    static void SetUpTestSuite() { loadAppFonts(); }

    // Returns "<missing>" when the item is not found, so a wrong object name does not look like an
    // empty text.
    QString textOf(const char *name)
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    // Every visible item of the dialog lies inside the window.
    void expectInsideWindow(QQuickItem *dialogContent)
    {
        const QRectF area(0, 0, window()->width(), window()->height());
        const QRectF box = dialogContent->mapRectToScene(
            QRectF(0, 0, dialogContent->width(), dialogContent->height()));
        EXPECT_TRUE(area.contains(box))
            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    }
};

TEST_F(CheckoutDialogScreenTest, WideAndNarrowWindows)
{
    fillCart();
    ASSERT_TRUE(load(kHost));
    QObject *dialog =
        QmlFixture::search(window()->contentItem(), QStringLiteral("dialogUnderTest"));
    if (!dialog) {
        // Popups hang under the overlay once open; before that they sit in the object tree.
        dialog = root->findChild<QObject *>(QStringLiteral("dialogUnderTest"));
    }
    ASSERT_NE(dialog, nullptr);
    QMetaObject::invokeMethod(dialog, "openForActiveOrder");
    ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
    auto *c = qobject_cast<CheckoutController *>(dialog->property("controller").value<QObject *>());
    ASSERT_NE(c, nullptr);
    // Kept as text while the order is open, for the label checks that follow.
    const QString total = moneyText(c->order().total());

    EXPECT_EQ(textOf("checkoutGrandTotal"), total);
    EXPECT_EQ(textOf("checkoutMethodTitle"), "Cash Received");
    EXPECT_EQ(textOf("checkoutCashInput"), checkoutrules::cashFieldText(c->order().total()));
    EXPECT_EQ(textOf("checkoutChangeLabel"), "Change to Return:");
    EXPECT_EQ(textOf("checkoutChangeAmount"), "$0.00");
    // The field starts at the exact total with $0.00 change, so two presses of five dollars leave
    // $10.00.
    click(find("quickCash_add5"));
    click(find("quickCash_add5"));
    EXPECT_EQ(textOf("checkoutCashInput"), checkoutrules::cashFieldText(c->order().total() + 10));
    EXPECT_EQ(textOf("checkoutChangeAmount"), "$10.00");
    shoot(QStringLiteral("checkout_cash_1280x800"));

    // Typing text that is not a number: nothing received, the whole total outstanding.
    QQuickItem *field = find("checkoutCashInput");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    // Selects the old amount so that the first letter replaces it. Without this the letters would
    // be added to the digits, and the field would not hold plain text.
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    for (const char key : {'a', 'b', 'c'})
        QTest::keyClick(window(), key);
    EXPECT_EQ(c->cashReceived(), 0);
    EXPECT_EQ(textOf("checkoutChangeLabel"), "Outstanding:");
    EXPECT_EQ(textOf("checkoutChangeAmount"), total);
    shoot(QStringLiteral("checkout_outstanding_1280x800"));

    // A click outside does not close it.
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Closing would take effect through the event loop, so the test gives it time before checking
    // that the dialog is still open.
    QTest::qWait(50);
    EXPECT_TRUE(dialog->property("opened").toBool());

    click(find("checkoutMethod_qr"));
    EXPECT_EQ(textOf("checkoutMethodTitle"), "QR Payment Code");
    EXPECT_TRUE(find("checkoutQrPanel")->isVisible());
    EXPECT_FALSE(find("checkoutCashInput")->isVisible());
    shoot(QStringLiteral("checkout_qr_1280x800"));
    click(find("checkoutMethod_card"));
    EXPECT_EQ(textOf("checkoutMethodTitle"), "Card Terminal");
    EXPECT_TRUE(find("checkoutCardPanel")->isVisible());
    QQuickItem *content = find("checkoutContent");
    ASSERT_NE(content, nullptr);
    expectInsideWindow(content);
    // The wide window keeps the columns side by side; the narrow one below must switch them.
    EXPECT_FALSE(dialog->property("stacked").toBool());
    shoot(QStringLiteral("checkout_card_1280x800"));

    // A narrow window stacks the columns and scrolls; the dialog stays inside the window.
    window()->resize(600, 900);
    // The new layout needs a pass of the event loop before items are clicked or measured.
    QTest::qWait(50);
    click(find("checkoutMethod_cash"));
    EXPECT_TRUE(dialog->property("stacked").toBool());
    expectInsideWindow(content);
    shoot(QStringLiteral("checkout_cash_600x900"));
    scope.get<ThemeModeNotifier>().toggle();
    // Lets the theme change settle before the picture is taken.
    QTest::qWait(300);
    shoot(QStringLiteral("checkout_cash_600x900_dark"));

    // The confirmation replaces everything with the progress view, then completes.
    click(find("checkoutMethod_card"));
    // Holds the reply back long enough for the progress view to be checked and photographed.
    sharedBackoffice().setLatency(kOrders, 400ms);
    QQuickItem *confirm = find("checkoutConfirm");
    auto *flick = qobject_cast<QQuickItem *>(content);
    // Bring the button into view before clicking it.
    flick->setProperty(
        "contentY", std::max(0.0, flick->property("contentHeight").toDouble() - flick->height()));
    QTest::qWait(50);
    click(confirm);
    ASSERT_TRUE(waitUntil([&] { return c->processing(); }));
    EXPECT_TRUE(find("checkoutProcessing")->isVisible());
    EXPECT_FALSE(content->isVisible());
    shoot(QStringLiteral("checkout_processing_600x900"));
    // The host window counts completed sales, so this waits for its handler to have run before
    // soldOrder and soldCash are read.
    ASSERT_TRUE(waitUntil([&] { return root->property("sales").toInt() == 1; }));
    EXPECT_FALSE(dialog->property("opened").toBool());
    EXPECT_EQ(root->property("soldOrder").value<Order>().paymentMethod(), QStringLiteral("card"));
    // A card sale passes no cash amount. As the handler has run by now, an invalid value is what
    // it received and not merely an unset property.
    EXPECT_FALSE(root->property("soldCash").isValid());
}

} // namespace
