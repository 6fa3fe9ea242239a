/*
 * Drives the cart panel in a live QML window with simulated mouse and keyboard input, then checks
 * both what it draws and what the notifiers behind it hold. The fixture signs a session in to a
 * shared backoffice with a fixed clock. A test then usually chooses its feature flags, loads the
 * host window and changes the cart, either by clicking or through the same notifiers the panel
 * reads. Items are found by object name, with the row or tab index as a suffix. Changes that
 * follow at once are checked directly, while those that need a frame, a popup transition or a
 * backoffice answer are polled with a wait.
 */
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/messages/message_bar_notifier.h"
#include "features/pos/presentation/widgets/cart_panel_controller.h"
#include "features/pos/providers/active_features_notifier.h"
#include "features/pos/providers/active_tab_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/promotion_provider.h"
#include "features/pos/providers/restaurant_view_notifier.h"
#include "features/pos/providers/theme_mode_notifier.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

// The panel at the register's width in a window styled like the register's, with its message
// bar.
constexpr const char *kHost = R"(
import QtQuick
import QtQuick.Controls.Material
import Vidivo

ApplicationWindow {
    width: 380
    height: 1000
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.primary
    Material.primary: AppTheme.primary
    Material.background: AppTheme.surface
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyFont

    CartPanel {
        objectName: "panelUnderTest"
        anchors.fill: parent
    }

    MessageBarHost {}
}
)";

// The id doubles as the name, so a line for "Shirt" is expected to read "Shirt". The fixed stock
// of 20 leaves room for the quantities clicked here, and an empty size list gives a line without a
// size drop-down.
Product product(const QString &id, double price, QStringList sizes = {})
{
    return Product({.id = id,
                    .name = id,
                    .price = price,
                    .category = "Misc",
                    .stock = 20,
                    .sizes = std::move(sizes)});
}

// Helpers that look items up treat a missing one as a plain failed answer instead of dereferencing
// null, so a wrong name shows up as a failed expectation and not as a crash.
class CartPanelScreenTest : public QmlFixture
{
protected:
    // Runs once for the whole suite, because the fonts and the clock are the same for each test;
    // the state that tests change is rebuilt in SetUp.
    static void SetUpTestSuite()
    {
        loadAppFonts();
        // A Wednesday noon: only the store's own promotions apply.
        sharedBackoffice().setClock([] {
            // The date is built in UTC, so the moment served is the same whatever time zone the
            // machine runs in.
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(
                QDateTime(QDate(2026, 1, 14), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()));
        });
    }
    // The backoffice is shared, so the fixed noon is replaced by an empty function here; otherwise
    // it would still be in force after this suite.
    static void TearDownTestSuite() { sharedBackoffice().setClock({}); }

    void SetUp() override
    {
        // The reset comes before the token is issued, so each test signs in to a freshly reset
        // backoffice.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        const std::string token =
            sharedBackoffice().issueToken("owner@vidivo.test", "str_downtown");
        // The session must name the same store the token was issued for, since both describe one
        // sign-in.
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(token), QStringLiteral("usr_owner"),
                       QStringLiteral("tnt_vidivo_demo"), QStringLiteral("cmp_vidivo_retail"),
                       QStringLiteral("str_downtown")));
    }

    // Exactly these features on.
    void features(std::initializer_list<FeatureFlag> on)
    {
        // Walks the full list of flags and switches off those not named, so a second call within a
        // test replaces the earlier set instead of adding to it. The flags change one by one, so
        // listeners can see mixtures of old and new in between.
        auto &flags = scope.get<ActiveFeaturesNotifier>();
        for (FeatureFlag flag : allFeatureFlags())
            flags.toggleFeature(flag, std::find(on.begin(), on.end(), flag) != on.end());
    }

    void show() { ASSERT_TRUE(load(kHost)); }

    OrderTabsNotifier &tabs() { return scope.get<OrderTabsNotifier>(); }
    // Returns a reference, so take a copy to compare the tab before and after an action, as the
    // kitchen ticket check does.
    const OrderTab &active() { return scope.get<ActiveTabNotifier>().state(); }
    // The placeholder makes a missing item readable in the failure output and keeps it distinct
    // from an item whose text is empty.
    QString text(const char *name)
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // Visibility includes that of the parents, so an item inside a hidden container counts as not
    // shown. A missing item also gives false, so a negative check holds both for hidden items and
    // for ones that were not created.
    bool shown(const char *name)
    {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    // Like visibility, this takes in the parents: an item in a disabled container reports
    // disabled.
    bool enabled(const char *name)
    {
        QQuickItem *item = find(name);
        return item && item->isEnabled();
    }
    // Lets the posted corrections run and a frame be drawn.
    void settle() { QTest::qWait(30); }

    // Popups in Qt Quick Controls are QObjects and not items, so the default lookup for QQuickItem
    // would not fit them.
    QObject *popup(const char *name) { return find<QObject>(name); }
    // Qt sets "opened" only once the enter transition has finished, so a dialog that passes this
    // is ready for input.
    bool opened(const char *name)
    {
        QObject *p = popup(name);
        return p && p->property("opened").toBool();
    }
    // Not the opposite of opened(): during a transition the popup is visible but not fully open,
    // and both give false. Waiting for this means the exit transition is over. A missing popup is
    // not taken as closed.
    bool closed(const char *name)
    {
        QObject *p = popup(name);
        return p && !p->property("visible").toBool();
    }
    // Sends one key click per character to the window, which passes it to the item with focus, so
    // the target must have focus first. Characters outside Latin-1 become 0 and cannot be typed
    // this way.
    void typeText(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }
    // Clicks the named item once it is shown and laid out (a layout places a control that just
    // appeared at the next polish).
    void tap(const char *name)
    {
        // The lookup happens once and only visibility and width are waited for, so an item that is
        // still to be created has to be awaited by the caller before the tap.
        QQuickItem *item = find(name);
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(waitUntil([item] { return item->isVisible() && item->width() > 0; })) << name;
        // The width can be set before the final position is, so a short wait lets the layout
        // finish; without it the click could land where the item no longer is.
        QTest::qWait(20);
        // Nothing here requires the item to be enabled, which lets a test click a disabled button
        // and check that nothing happens.
        click(item);
    }
    void openDiscountDialog()
    {
        // Returns only when the dialog is fully open, so callers can read and click its controls
        // straight away.
        tap("cartDiscountButton");
        ASSERT_TRUE(waitUntil([this] { return opened("discountDialog"); }));
    }
};

TEST_F(CartPanelScreenTest, TabsBarSelectsAddsClosesAndRenames)
{
    features({FeatureFlag::discount});
    show();
    // One tab: no close icon.
    ASSERT_NE(find("cartTab_0"), nullptr);
    EXPECT_FALSE(shown("cartTabClose_0"));

    tap("cartNewTab");
    // The count is asserted before at(1) is used, because reading past the end of the list is not
    // allowed.
    ASSERT_EQ(tabs().tabs().size(), 2);
    EXPECT_EQ(active().id(), tabs().tabs().at(1).id()) << "the new tab is selected";
    ASSERT_TRUE(waitUntil([this] { return find("cartTab_1") != nullptr; }));
    EXPECT_TRUE(shown("cartTabClose_0"));
    EXPECT_TRUE(shown("cartTabClose_1"));
    // Reads the highlight from the drawn tab, separately from the notifier's active tab, so a bar
    // that lags behind the state is caught.
    const auto highlighted = [this](const char *name) {
        QQuickItem *item = find(name);
        return item && item->property("selected").toBool();
    };
    EXPECT_TRUE(highlighted("cartTab_1"));
    EXPECT_FALSE(highlighted("cartTab_0"));

    tap("cartTabName_0");
    EXPECT_EQ(active().id(), QStringLiteral("tab-1"));
    EXPECT_TRUE(highlighted("cartTab_0"));
    EXPECT_FALSE(highlighted("cartTab_1"));

    // Double-click: rename dialog with the name, focused; Enter renames with the trimmed text.
    QQuickItem *tab = find("cartTabName_0");
    // Mouse events take window positions, so the centre of the name is mapped to the scene. The
    // point is kept for the second double-click, after the tab has been renamed.
    const QPoint at = tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2)).toPoint();
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(waitUntil([this] { return opened("renameTabDialog"); }));
    QQuickItem *input = find("renameTabInput");
    // Keys typed before the field has focus would go elsewhere, so the focus is awaited as well as
    // the open dialog.
    ASSERT_TRUE(waitUntil([input] { return input->hasActiveFocus(); }));
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("Tab 1"));
    // Nothing clears the field first: the result is "Bar" only if the typing replaces the old "Tab
    // 1", and the spaces on both sides show that the name is trimmed.
    typeText(QStringLiteral("  Bar  "));
    QTest::keyClick(window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return closed("renameTabDialog"); }));
    EXPECT_EQ(tabs().tabs().at(0).name(), QStringLiteral("Bar"));
    EXPECT_EQ(text("cartTabName_0"), QStringLiteral("Bar"));

    // A blank name closes the dialog and changes nothing.
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(waitUntil([this] { return opened("renameTabDialog"); }));
    // Selects the whole name so that the single space replaces it; a space added to "Bar" would be
    // trimmed away and would not test a blank name.
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window(), Qt::Key_Space);
    tap("renameTabConfirm");
    ASSERT_TRUE(waitUntil([this] { return closed("renameTabDialog"); }));
    EXPECT_EQ(tabs().tabs().at(0).name(), QStringLiteral("Bar"));

    // Closing leaves one tab, whose close icon goes.
    tap("cartTabClose_1");
    ASSERT_EQ(tabs().tabs().size(), 1);
    ASSERT_TRUE(waitUntil([this] { return !shown("cartTabClose_0"); }));
}

TEST_F(CartPanelScreenTest, EmptyCartDisablesChargeKitchenAndClearOnly)
{
    features({FeatureFlag::discount, FeatureFlag::kitchenOrder});
    show();
    EXPECT_TRUE(shown("cartEmptyState"));
    EXPECT_FALSE(enabled("cartCharge"));
    EXPECT_FALSE(enabled("cartKitchenButton"));
    EXPECT_FALSE(enabled("cartClear"));
    EXPECT_TRUE(enabled("cartDiscountButton"));
    // A new tab starts with cash as its payment method, which the button text follows.
    EXPECT_EQ(text("cartChargeText"), QStringLiteral("Charge $0.00 via CASH"));

    tap("cartPaymentCard");
    EXPECT_EQ(active().paymentMethod(), QStringLiteral("card"));
    EXPECT_EQ(text("cartChargeText"), QStringLiteral("Charge $0.00 via CARD"));
    // The signal is named by string because the lookup gives a plain item pointer, which has no
    // checkoutRequested member to refer to at compile time.
    QSignalSpy checkout(find("panelUnderTest"), SIGNAL(checkoutRequested()));
    // The button is disabled with an empty cart, so this click must not reach the checkout signal
    // even though a payment method has been chosen.
    tap("cartCharge");
    EXPECT_EQ(checkout.count(), 0);

    tabs().addItem(product("p1", 10));
    // There is no wait here: the buttons must follow the cart within the same change.
    EXPECT_TRUE(enabled("cartCharge"));
    EXPECT_TRUE(enabled("cartKitchenButton"));
    EXPECT_TRUE(enabled("cartClear"));
    tap("cartPaymentQr");
    // One item at 10.00 gives a charge of 11.00, so the button shows a total with 10 % on top of
    // the price.
    EXPECT_EQ(text("cartChargeText"), QStringLiteral("Charge $11.00 via QR"));
    tap("cartCharge");
    EXPECT_EQ(checkout.count(), 1);

    // The kitchen ticket: a notice naming the tab, nothing else changes.
    const OrderTab before = active();
    tap("cartKitchenButton");
    auto &bar = scope.get<MessageBarNotifier>();
    EXPECT_EQ(bar.text(), QStringLiteral("KOT order sent to kitchen for Tab 1!"));
    EXPECT_EQ(bar.tone(), MessageBarState::Tone::Info);
    // Compares with a copy taken before the click, so a change to any part of the tab that its
    // equality covers would fail here.
    EXPECT_EQ(active(), before);

    tap("cartClear");
    EXPECT_TRUE(active().cartItems().isEmpty());
    EXPECT_TRUE(waitUntil([this] { return shown("cartEmptyState"); }));
}

TEST_F(CartPanelScreenTest, LineStepperRemoveAndOptions)
{
    features({});
    show();
    tabs().addItem(product("Shirt", 3.5, {"S", "M", "L"}));
    tabs().addItem(product("Mug", 2));
    // The rows are awaited because they may not exist yet when addItem returns; the second row
    // stands for both.
    ASSERT_TRUE(waitUntil([this] { return find("cartLine_1") != nullptr; }));
    EXPECT_EQ(text("cartLineName_0"), QStringLiteral("Shirt"));
    EXPECT_EQ(text("cartLinePrice_0"), QStringLiteral("$3.50 each"));
    EXPECT_TRUE(shown("cartLineSize_0"));
    EXPECT_FALSE(shown("cartLineSize_1"));
    // Keeps the pointer to the row, not its contents, so that a row rebuilt after a quantity
    // change can be told from one that was updated in place.
    QQuickItem *firstRow = find("cartLine_0");

    tap("cartLinePlus_0");
    tap("cartLinePlus_0");
    // The line starts at 1, and two clicks on plus make it 3.
    EXPECT_EQ(active().cartItems().at(0).quantity(), 3);
    EXPECT_EQ(text("cartLineQuantity_0"), QStringLiteral("3"));
    EXPECT_EQ(find("cartLine_0"), firstRow) << "a changed line keeps its row";
    tap("cartLineMinus_0");
    EXPECT_EQ(active().cartItems().at(0).quantity(), 2);
    // Two shirts at 3.50 and one mug at 2.00 give 7.00 + 2.00 = 9.00.
    EXPECT_EQ(text("cartSubtotal"
                   "Amount"),
              QStringLiteral("$9.00"));

    // The size drop-down: pick "Size: L" with the mouse.
    QQuickItem *size = find("cartLineSize_0");
    EXPECT_EQ(size->property("displayText").toString(), QStringLiteral("Size: S"));
    click(size);
    // Options are numbered by their place in the size list, so in S, M, L the index 2 is L. They
    // are awaited because the list creates them when it opens.
    ASSERT_TRUE(waitUntil([this] { return find("cartLineSize_0Option_2") != nullptr; }));
    QQuickItem *option = find("cartLineSize_0Option_2");
    ASSERT_TRUE(waitUntil([option] { return option->isVisible() && option->width() > 0; }));
    QTest::qWait(300); // the list finishes opening
    click(option);
    ASSERT_TRUE(waitUntil(
        [this] { return active().cartItems().at(0).selectedSize() == QStringLiteral("L"); }));
    EXPECT_TRUE(waitUntil(
        [size] { return size->property("displayText").toString() == QStringLiteral("Size: L"); }));

    tap("cartLineRemove_1");
    ASSERT_EQ(active().cartItems().size(), 1);
    EXPECT_EQ(active().cartItems().at(0).product().id(), QStringLiteral("Shirt"));
    // Minus at 1 removes the line (the notifier's rule).
    tabs().updateQuantity(active().cartItems().at(0), 1);
    tap("cartLineMinus_0");
    EXPECT_TRUE(active().cartItems().isEmpty());
}

TEST_F(CartPanelScreenTest, DiscountDialogSelectionAndCustomAmounts)
{
    features({FeatureFlag::discount});
    show();
    tabs().addItem(product("p1", 20));
    EXPECT_EQ(text("cartDiscountText"), QStringLiteral("Apply Discount"));
    EXPECT_FALSE(shown("cartDiscountRow"));

    openDiscountDialog();
    EXPECT_TRUE(find("discountNone")->property("checked").toBool());
    tap("discount10");
    ASSERT_TRUE(waitUntil([this] { return closed("discountDialog"); }));
    EXPECT_EQ(active().discountType(), DiscountType::percentage);
    EXPECT_EQ(active().discountValue(), 10);
    EXPECT_EQ(text("cartDiscountText"), QStringLiteral("Discount: 10% Off"));
    EXPECT_EQ(text("cartDiscountRowLabel"), QStringLiteral("Discount (10%)"));
    // 10 % of the 20.00 item is 2.00.
    EXPECT_EQ(text("cartDiscountRowAmount"), QStringLiteral("-$2.00"));

    // Reopened: 10 % shown as chosen, the others not.
    openDiscountDialog();
    EXPECT_TRUE(find("discount10")->property("checked").toBool());
    EXPECT_FALSE(find("discountNone")->property("checked").toBool());
    // A preset percentage is not copied into the custom field; only a cash amount is shown there,
    // as checked further down.
    EXPECT_TRUE(find("discountCustomInput")->property("text").toString().isEmpty());

    // Custom amounts: 0 and letters change nothing (the dialog closes), 7.5 is a cash discount.
    struct Case {
        const char *typed;
        // Chooses how the amount is confirmed, with the Enter key or the apply button, so that
        // both ways are covered.
        bool byEnter;
        DiscountType type;
        double value;
    };
    // The order matters: the first two rows expect the 10 % chosen above to survive, and the last
    // row leaves the 7.50 in cash that the checks after the loop rely on.
    const Case cases[] = {
        {"0", true, DiscountType::percentage, 10},
        {"abc", false, DiscountType::percentage, 10},
        {"7.5", true, DiscountType::cash, 7.5},
    };
    // The dialog is already open from the check above, so only the later rounds open it again.
    bool first = true;
    for (const Case &c : cases) {
        if (!first)
            openDiscountDialog();
        first = false;
        QQuickItem *input = find("discountCustomInput");
        click(input);
        // Select-all and delete empty the field, so the typed text is the whole amount whatever
        // the field held before.
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window(), Qt::Key_Delete);
        typeText(QString::fromLatin1(c.typed));
        if (c.byEnter)
            QTest::keyClick(window(), Qt::Key_Return);
        else
            tap("discountApplyCustom");
        ASSERT_TRUE(waitUntil([this] { return closed("discountDialog"); })) << c.typed;
        EXPECT_EQ(active().discountType(), c.type) << c.typed;
        EXPECT_EQ(active().discountValue(), c.value) << c.typed;
    }
    EXPECT_EQ(text("cartDiscountText"), QStringLiteral("Discount: $7.50 Off"));
    EXPECT_EQ(text("cartDiscountRowLabel"), QStringLiteral("Discount (Cash)"));

    // A cash discount: no radio chosen, the field holds the amount.
    openDiscountDialog();
    for (const char *name : {"discountNone", "discount10", "discount20", "discount25"})
        EXPECT_FALSE(find(name)->property("checked").toBool()) << name;
    // The stored 7.5 is shown with two decimals.
    EXPECT_EQ(find("discountCustomInput")->property("text").toString(), QStringLiteral("7.50"));
    tap("discountCancel");
    ASSERT_TRUE(waitUntil([this] { return closed("discountDialog"); }));
    // Cancel leaves the discount as it was.
    EXPECT_EQ(active().discountValue(), 7.5);

    // 15 % set elsewhere (a customer group): no radio chosen, the button shows 15%.
    tabs().setDiscountType(DiscountType::percentage);
    tabs().setDiscountValue(15);
    EXPECT_EQ(text("cartDiscountText"), QStringLiteral("Discount: 15% Off"));
    openDiscountDialog();
    for (const char *name : {"discountNone", "discount10", "discount20", "discount25"})
        EXPECT_FALSE(find(name)->property("checked").toBool()) << name;
    tap("discountNone");
    ASSERT_TRUE(waitUntil([this] { return closed("discountDialog"); }));
    EXPECT_EQ(active().discountType(), DiscountType::none);
    EXPECT_EQ(text("cartDiscountText"), QStringLiteral("Apply Discount"));
}

TEST_F(CartPanelScreenTest, PromotionChipAppliesAndRemovesItsCashDiscount)
{
    features({FeatureFlag::discount});
    show();
    tabs().addItem(Product({.id = "prd_001",
                            .name = "Classic Tee",
                            .price = 17.5,
                            .category = "Apparel",
                            .stock = 10}));
    // 20 % of 17.50.
    ASSERT_TRUE(waitUntil([this] { return shown("cartPromotions") && find("cartPromotion_0"); }));
    // The chip names the amount worked out for this cart, and tapping it puts that amount on the
    // tab as cash, not as a percentage.
    EXPECT_EQ(text("cartPromotionText_0"), QStringLiteral("Classic Tee 20% (-$3.50)"));

    tap("cartPromotion_0");
    EXPECT_EQ(scope.get<SelectedPromoIdNotifier>().state(), QStringLiteral("prm_dtn_tee"));
    EXPECT_EQ(active().discountType(), DiscountType::cash);
    EXPECT_EQ(active().discountValue(), 3.5);
    // The discount re-evaluates; the chip stays chosen through it.
    ASSERT_TRUE(waitUntil([this] {
        // Waits until loading is over, so the check does not pass on a result from before the tap.
        // The chip is looked up again on each poll because it may have been replaced in the
        // meantime.
        return !scope.get<AppliedPromotionsNotifier>().state().isLoading() &&
               find("cartPromotion_0") && find("cartPromotion_0")->property("selected").toBool();
    }));
    EXPECT_EQ(text("cartDiscountText"), QStringLiteral("Promo: Classic Tee 20% (-$3.50)"));
    EXPECT_EQ(text("cartDiscountRowLabel"), QStringLiteral("Discount (Cash)"));
    EXPECT_EQ(text("cartDiscountRowAmount"), QStringLiteral("-$3.50"));

    // The pick outlives the cart (a completed sale clears it): a new cart that gets the same
    // promotion shows its chip chosen, while the tab carries no discount until it is chosen again.
    const CartItem tee = active().cartItems().first();
    // The item was copied out beforehand, since clearing the tab removes the cart line it came
    // from.
    tabs().clearActiveTab();
    tabs().addItem(tee.product());
    ASSERT_TRUE(waitUntil([this] {
        return !scope.get<AppliedPromotionsNotifier>().state().isLoading() &&
               find("cartPromotion_0") && find("cartPromotion_0")->property("selected").toBool();
    }));
    EXPECT_EQ(active().discountType(), DiscountType::none);
    EXPECT_FALSE(shown("cartDiscountRow"));
    // The button text follows the chosen promotion while the discount row follows the tab, so here
    // the button names the promotion although nothing is taken off.
    EXPECT_EQ(text("cartDiscountText"), QStringLiteral("Promo: Classic Tee 20% (-$3.50)"));

    // Tapping a chosen chip takes the choice back, so this click clears the promotion even though
    // the tab already had no discount.
    tap("cartPromotion_0");
    EXPECT_EQ(scope.get<SelectedPromoIdNotifier>().state(), std::nullopt);
    EXPECT_EQ(active().discountType(), DiscountType::none);
    EXPECT_EQ(active().discountValue(), 0);
    EXPECT_EQ(text("cartDiscountText"), QStringLiteral("Apply Discount"));
    EXPECT_FALSE(shown("cartDiscountRow"));
}

TEST_F(CartPanelScreenTest, CorrectionsRunAfterTheFrame)
{
    // One order type offered: no selector, and the tab is forced to it after the frame.
    features({FeatureFlag::orderTypeDelivery, FeatureFlag::discount});
    // The cart and its discount are set before the panel is loaded, so the panel meets an order
    // type that is not offered as soon as it appears.
    tabs().setDiscountType(DiscountType::percentage);
    tabs().setDiscountValue(10);
    tabs().addItem(product("p1", 10));
    show();
    EXPECT_FALSE(shown("cartOrderTypes"));
    ASSERT_TRUE(waitUntil([this] { return active().orderType() == OrderType::delivery; }));
    // Forcing the order type must leave the discount alone, as its feature is still on.
    EXPECT_TRUE(shown("cartDiscountRow"));

    // Discounts switched off with 10 % on the tab: not at once, but after the next frame.
    scope.get<ActiveFeaturesNotifier>().toggleFeature(FeatureFlag::discount, false);
    // Must stay directly after the toggle: any wait in between would let the frame pass and the
    // correction run.
    EXPECT_EQ(active().discountType(), DiscountType::percentage) << "not within the change";
    ASSERT_TRUE(waitUntil([this] { return active().discountType() == DiscountType::none; }));
    EXPECT_EQ(active().discountValue(), 0);
    EXPECT_TRUE(waitUntil([this] { return !shown("cartDiscountRow"); }));
    EXPECT_FALSE(shown("cartDiscountButton"));

    // Two types offered: the selector, in fixed order, chooses with the mouse.
    features({FeatureFlag::orderTypeDineIn, FeatureFlag::orderTypeTakeaway});
    // The tab still holds delivery, which is no longer offered, so it is moved to takeaway, the
    // first of the two in the selector.
    ASSERT_TRUE(waitUntil([this] { return active().orderType() == OrderType::takeaway; }));
    ASSERT_TRUE(waitUntil([this] { return shown("cartOrderTypes"); }));
    EXPECT_TRUE(shown("cartOrderType_takeaway"));
    EXPECT_TRUE(shown("cartOrderType_dineIn"));
    // A type that is not offered has no button at all, rather than a hidden one.
    EXPECT_EQ(find("cartOrderType_delivery"), nullptr);
    // Once the row has been laid out (under load that can take a frame more).
    EXPECT_TRUE(waitUntil([this] {
        return find("cartOrderType_takeaway")->x() < find("cartOrderType_dineIn")->x();
    }));
    tap("cartOrderType_dineIn");
    EXPECT_EQ(active().orderType(), OrderType::dineIn);
    // Gives a late correction the chance to run; dine-in is offered, so the user's choice must
    // survive it.
    settle();
    EXPECT_EQ(active().orderType(), OrderType::dineIn);
}

TEST_F(CartPanelScreenTest, CustomerCardLineAndPicker)
{
    features({FeatureFlag::customerSelection});
    show();
    QSignalSpy picker(find("panelUnderTest"), SIGNAL(customerPickerRequested()));
    EXPECT_TRUE(shown("cartAttachCustomer"));
    EXPECT_TRUE(shown("cartAddCustomer"));
    tap("cartAttachCustomer");
    tap("cartAddCustomer");
    // Both the attach button and the add line ask for the picker. The spy keeps counting, so the
    // click on the card below makes it 3.
    EXPECT_EQ(picker.count(), 2);

    // The customer has no phone number, which is what the group text on the card reflects. The 5 %
    // discount comes with the customer and goes again on detaching.
    tabs().setAttachedCustomer(active().id(), Customer({.id = "c1", .name = "Ann Lee"}),
                               DiscountType::percentage, 5);
    EXPECT_TRUE(shown("cartCustomerCard"));
    EXPECT_FALSE(shown("cartAttachCustomer"));
    EXPECT_EQ(text("cartCustomerName"), QStringLiteral("Ann Lee"));
    EXPECT_EQ(text("cartCustomerGroup"), QStringLiteral("Group: Walk-in (No Phone)"));
    EXPECT_EQ(text("cartCustomerLineName"), QStringLiteral("Ann Lee"));
    tap("cartCustomerCardArea");
    EXPECT_EQ(picker.count(), 3);

    tap("cartCustomerLineDetach");
    EXPECT_EQ(active().selectedCustomer(), std::nullopt);
    EXPECT_EQ(active().discountType(), DiscountType::none) << "detaching drops the discount";
    EXPECT_TRUE(shown("cartAttachCustomer"));

    // Without the feature the card goes; the line below the header stays.
    features({});
    EXPECT_FALSE(shown("cartAttachCustomer"));
    EXPECT_TRUE(shown("cartAddCustomer"));
}

TEST_F(CartPanelScreenTest, TableLineAndOpenMenu)
{
    features({FeatureFlag::tableManagement});
    show();
    EXPECT_TRUE(shown("cartOpenMenu"));
    tap("cartOpenMenu");
    EXPECT_EQ(scope.get<RestaurantViewNotifier>().state(), RestaurantView::menu);
    EXPECT_TRUE(waitUntil([this] { return !shown("cartOpenMenu"); }));

    // Opening the menu above changed the view, so it is put back to tables; otherwise the link
    // below would have nothing to change.
    scope.get<RestaurantViewNotifier>().set(RestaurantView::tables);
    tabs().selectOrCreateTableTab(QStringLiteral("4"));
    EXPECT_TRUE(shown("cartTableLine"));
    // The expected text uses the tab's own name, so the check does not depend on how the notifier
    // names a table tab.
    EXPECT_EQ(text("cartTableLine"), QStringLiteral("Dining Table: ") + active().name());
    tap("cartAddItemsLink");
    EXPECT_EQ(scope.get<RestaurantViewNotifier>().state(), RestaurantView::menu);
}

TEST_F(CartPanelScreenTest, OutsideTextIsDrawnLiterally)
{
    FetchProbe probe;
    features({FeatureFlag::customerSelection});
    show();
    const QString html = probe.html();
    tabs().addItem(Product({.id = "p1", .name = html, .price = 1, .stock = 5}));
    // The markup is used for the phone as well as the name, so each customer field that comes from
    // outside carries it.
    tabs().setAttachedCustomer(active().id(), Customer({.id = "c1", .name = html, .phone = html}));
    tabs().renameTab(active().id(), html);
    ASSERT_TRUE(waitUntil([this] { return find("cartLineName_0") != nullptr; }));
    // Gives a fetch started by the text time to arrive; a count of 0 read straight away would
    // prove little.
    QTest::qWait(200);
    EXPECT_TRUE(drawsLiterally(find("cartLineName_0"), html));
    EXPECT_TRUE(drawsLiterally(find("cartCustomerName"), html));
    EXPECT_TRUE(drawsLiterally(find("cartTabName_0"), html));
    // Text treated as markup could load what it refers to, so no connection may have been made.
    EXPECT_EQ(probe.connections(), 0);
}

TEST_F(CartPanelScreenTest, Screenshots)
{
    features({FeatureFlag::discount, FeatureFlag::kitchenOrder, FeatureFlag::customerSelection,
              FeatureFlag::orderTypeTakeaway, FeatureFlag::orderTypeDineIn,
              FeatureFlag::orderTypeDelivery});
    show();
    window()->resize(380, 764);
    tabs().addItem(product("Shirt", 3.5, {"S", "M", "L"}));
    tabs().addItem(Product({.id = "prd_001",
                            .name = "Classic Tee",
                            .price = 17.5,
                            .category = "Apparel",
                            .stock = 10}));
    tabs().setAttachedCustomer(active().id(),
                               Customer({.id = "c1", .name = "Ann Lee", .phone = "555-0101"}));
    // Adding a tab also selects it, so the first tab is selected again to have its filled cart in
    // the picture while the bar shows two tabs.
    tabs().addTab();
    tabs().selectTab(QStringLiteral("tab-1"));
    // Promotions arrive after the cart has changed, so the first picture waits for them.
    ASSERT_TRUE(waitUntil([this] { return shown("cartPromotions"); }));
    shoot(QStringLiteral("cart_panel_380x764"));
    // Switches to the opposite of the starting theme, whichever that is, and it stays switched for
    // the wider picture too.
    scope.get<ThemeModeNotifier>().toggle();
    shoot(QStringLiteral("cart_panel_other_theme_380x764"));
    // The narrow register shows the panel in a sheet as wide as the window.
    window()->resize(600, 900);
    shoot(QStringLiteral("cart_panel_other_theme_600x900"));
}

} // namespace
