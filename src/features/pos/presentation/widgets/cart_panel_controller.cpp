/*
 * Turns the register's notifiers into rows and texts for the cart panel, and the calls of its
 * controls into operations on those notifiers. Data runs in a circle: an action writes to a
 * notifier, and the stateChanged signals bring the refresh methods back to rebuild the models and
 * the view, so no action touches m_view itself. refreshView() also looks for an order type or
 * discount that the features rule out and posts a correction, which writes to the tabs and so goes
 * round the same circle. Without a scope, actions and refreshes do nothing.
 */
#include "features/pos/presentation/widgets/cart_panel_controller.h"

#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/run_soon.h"
#include "features/customer/providers/customer_provider.h"
#include "features/pos/listmodels/cart_lines_model.h"
#include "features/pos/providers/active_features_notifier.h"
#include "features/pos/providers/active_order_notifier.h"
#include "features/pos/providers/active_tab_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/promotion_provider.h"
#include "features/pos/providers/restaurant_view_notifier.h"

#include <chrono>

using namespace std::chrono_literals;

namespace
{
constexpr auto kKitchenNoticeDuration = 2000ms;

// No preset gives an empty text, while noDiscount leaves the switch and gives "none", so the
// dialog can tell a custom amount from no discount at all.
QString presetName(const std::optional<cartpanel::DiscountPreset> &preset)
{
    if (!preset)
        return {};
    switch (*preset) {
    case cartpanel::DiscountPreset::noDiscount:
        break;
    case cartpanel::DiscountPreset::tenPercent:
        return QStringLiteral("10");
    case cartpanel::DiscountPreset::twentyPercent:
        return QStringLiteral("20");
    case cartpanel::DiscountPreset::twentyFivePercent:
        return QStringLiteral("25");
    }
    return QStringLiteral("none");
}

// The inverse of presetName() for its four names. Other texts, the empty one included, give
// nullopt, on which choosePreset() changes nothing.
std::optional<cartpanel::DiscountPreset> presetFromName(const QString &name)
{
    if (name == QLatin1String("none"))
        return cartpanel::DiscountPreset::noDiscount;
    if (name == QLatin1String("10"))
        return cartpanel::DiscountPreset::tenPercent;
    if (name == QLatin1String("20"))
        return cartpanel::DiscountPreset::twentyPercent;
    if (name == QLatin1String("25"))
        return cartpanel::DiscountPreset::twentyFivePercent;
    return std::nullopt;
}
} // namespace

// Each record model is given the field that identifies its rows: the tab id, the promotion id or
// the order type's code name. The models have this controller as their parent, so the raw pointers
// need no delete.
CartPanelController::CartPanelController(QObject *parent)
    : ScopedController(parent), m_tabs(new RecordListModel<CartTabEntry>(
                                    [](const CartTabEntry &t) { return t.tabId; }, this)),
      m_lines(new CartLinesModel(this)),
      m_promotions(new RecordListModel<PromotionChip>(
          [](const PromotionChip &c) { return c.promotionId; }, this)),
      m_orderTypes(new RecordListModel<OrderTypeOption>(
          [](const OrderTypeOption &o) { return o.type; }, this))
{
}

CartPanelController::~CartPanelController() = default;

// Reading a model finds the scope first, so a view bound to it gets its rows while it is made.
QAbstractItemModel *CartPanelController::tabs()
{
    scope();
    return m_tabs;
}

QAbstractItemModel *CartPanelController::lines()
{
    scope();
    return m_lines;
}

QAbstractItemModel *CartPanelController::promotions()
{
    scope();
    return m_promotions;
}

QAbstractItemModel *CartPanelController::orderTypes()
{
    scope();
    return m_orderTypes;
}

QList<CustomerGroup> CartPanelController::customerGroups()
{
    // While the groups load or after a failure: none, so a customer shows the "Walk-in" group.
    AppScope *s = scope();
    return s ? s->get<CustomerGroupsNotifier>().groups() : QList<CustomerGroup>{};
}

void CartPanelController::onAttached(AppScope &scope)
{
    // Ties one notifier to one refresh method. A notifier that feeds two of them is passed twice.
    const auto on = [this](Notifier &source, void (CartPanelController::*refresh)()) {
        connect(&source, &Notifier::stateChanged, this, refresh);
    };
    on(scope.get<OrderTabsNotifier>(), &CartPanelController::refreshTabs);
    // The active order follows every change of the active tab.
    on(scope.get<ActiveOrderNotifier>(), &CartPanelController::refreshLines);
    // Qt calls slots in the order of their connection, so on an order change the rows are replaced
    // before the totals.
    on(scope.get<ActiveOrderNotifier>(), &CartPanelController::refreshView);
    on(scope.get<ActiveFeaturesNotifier>(), &CartPanelController::refreshView);
    on(scope.get<RestaurantViewNotifier>(), &CartPanelController::refreshView);
    on(scope.get<ActiveAppliedPromotionNotifier>(), &CartPanelController::refreshView);
    on(scope.get<HasDiscountPermissionNotifier>(), &CartPanelController::refreshView);
    on(scope.get<AppliedPromotionsNotifier>(), &CartPanelController::refreshPromotions);
    // A chip's selected flag depends on the pick as well as on the offers, so both notifiers
    // rebuild the chips.
    on(scope.get<SelectedPromoIdNotifier>(), &CartPanelController::refreshPromotions);
    on(scope.get<CustomerGroupsNotifier>(), &CartPanelController::refreshView);
    // The signals tell of later changes only, so the models and the view are filled once by hand.
    refreshTabs();
    refreshLines();
    refreshPromotions();
    refreshView();
}

void CartPanelController::refreshTabs()
{
    AppScope *s = scope();
    if (!s)
        return;
    const auto &tabsNotifier = s->get<OrderTabsNotifier>();
    QList<CartTabEntry> entries;
    entries.reserve(tabsNotifier.tabs().size());
    for (const OrderTab &tab : tabsNotifier.tabs())
        entries.append({tab.id(), tab.name()});
    m_tabs->setRecords(entries);
    // Read from the tabs' own state: the active tab may not have followed this change yet.
    const QString &selected = tabsNotifier.selectedTabId();
    // The selected id is not part of PanelView, so refreshView() would not notice its change. It
    // shares viewChanged() with the view, and one switch of tabs can therefore emit that signal
    // twice.
    if (selected != m_selectedTabId) {
        m_selectedTabId = selected;
        Q_EMIT viewChanged();
    }
    // The number of tabs is an input of the view, yet refreshView() is not connected to the tabs'
    // notifier itself. Without this call, going from two tabs to one could leave the close icons
    // as they were.
    refreshView();
}

void CartPanelController::refreshLines()
{
    if (AppScope *s = scope())
        m_lines->setLines(s->get<ActiveOrderNotifier>().state().items());
}

void CartPanelController::refreshPromotions()
{
    AppScope *s = scope();
    if (!s)
        return;
    const std::optional<QString> &picked = s->get<SelectedPromoIdNotifier>().state();
    QList<PromotionChip> chips;
    for (const AppliedPromotion &promotion : s->get<AppliedPromotionsNotifier>().promotions()) {
        // An empty optional is unequal to every id, so with nothing picked no chip is selected.
        chips.append({promotion.promotionId(), cartpanel::promotionChipText(promotion),
                      picked == promotion.promotionId()});
    }
    m_promotions->setRecords(chips);
    // Compared after the rows are set, so a panel that appears on this signal already finds its
    // chips. Going from two chips to three emits nothing here.
    const bool shows = !chips.isEmpty();
    if (shows != m_showsPromotions) {
        m_showsPromotions = shows;
        Q_EMIT promotionsShownChanged();
    }
}

void CartPanelController::refreshView()
{
    AppScope *s = scope();
    if (!s)
        return;
    const auto &tabsNotifier = s->get<OrderTabsNotifier>();
    // All inputs are read afresh whichever notifier called, so the result never mixes new values
    // with ones remembered from an earlier refresh.
    cartpanel::PanelInputs in{
        .tab = s->get<ActiveTabNotifier>().state(),
        .order = s->get<ActiveOrderNotifier>().state(),
        .tabCount = tabsNotifier.tabs().size(),
        .features = s->get<ActiveFeaturesNotifier>().state(),
        .restaurantView = s->get<RestaurantViewNotifier>().state(),
        .activePromotion = s->get<ActiveAppliedPromotionNotifier>().state(),
        .hasDiscountPermission = s->get<HasDiscountPermissionNotifier>().state(),
        .customerGroups = customerGroups(),
    };
    QList<OrderTypeOption> options;
    // The code name kept in each option is what chooseOrderType() later parses back into an
    // OrderType.
    for (OrderType type : cartpanel::offeredOrderTypes(in.features))
        options.append({enumName(type), cartpanel::orderTypeLabel(type)});
    m_orderTypes->setRecords(options);

    cartpanel::PanelView next = cartpanel::panelView(in);
    // viewChanged() notifies almost every property of the panel, so it is held back when the new
    // view equals the old one.
    if (!(next == m_view)) {
        m_view = std::move(next);
        Q_EMIT viewChanged();
    }
    // The correction is only posted. Written here, it would change the tabs while a notifier may
    // still be announcing its own change, and could enter this method again before it has
    // returned.
    if (cartpanel::orderTypeCorrection(in.tab.orderType(),
                                       cartpanel::offeredOrderTypes(in.features)) ||
        cartpanel::needsDiscountCorrection(in.features, in.tab.discountType()))
        scheduleCorrections();
}

void CartPanelController::scheduleCorrections()
{
    // Several refreshes can come before the posted call runs. One call is enough for them, because
    // applyCorrections() judges the state as it is by then.
    if (m_correctionPosted)
        return;
    m_correctionPosted = true;
    // After the frame that shows the state: the posted call runs once the event loop has
    // handled what is already queued, the window's update among it.
    runSoon(this, [this] {
        // Cleared before the corrections are applied, because their writes can lead back to
        // refreshView(), which must be able to post again.
        m_correctionPosted = false;
        applyCorrections();
    });
}

void CartPanelController::applyCorrections()
{
    AppScope *s = scope();
    if (!s)
        return;
    // The state may have moved on since the correction was posted: judge it again.
    auto &tabsNotifier = s->get<OrderTabsNotifier>();
    const FeatureSet &features = s->get<ActiveFeaturesNotifier>().state();
    const OrderTab &tab = s->get<ActiveTabNotifier>().state();
    if (const auto type =
            cartpanel::orderTypeCorrection(tab.orderType(), cartpanel::offeredOrderTypes(features)))
        tabsNotifier.setOrderType(*type);
    // The active tab is read again instead of through `tab`, since setOrderType() may have changed
    // or replaced the state behind that reference.
    if (cartpanel::needsDiscountCorrection(features,
                                           s->get<ActiveTabNotifier>().state().discountType())) {
        // Type and value are stored by separate calls, so both are reset; otherwise the old amount
        // would stay behind a type of none.
        tabsNotifier.setDiscountType(DiscountType::none);
        tabsNotifier.setDiscountValue(0);
    }
}

void CartPanelController::selectTab(const QString &tabId)
{
    if (AppScope *s = scope())
        s->get<OrderTabsNotifier>().selectTab(tabId);
}

void CartPanelController::closeTab(const QString &tabId)
{
    AppScope *s = scope();
    if (!s)
        return;
    auto &tabsNotifier = s->get<OrderTabsNotifier>();
    // The last tab is never closed from here (its close icon is not offered).
    if (!cartpanel::showsTabCloseIcons(tabsNotifier.tabs().size()))
        return;
    tabsNotifier.closeTab(tabId);
}

void CartPanelController::addTab()
{
    if (AppScope *s = scope())
        s->get<OrderTabsNotifier>().addTab();
}

void CartPanelController::renameTab(const QString &tabId, const QString &text)
{
    AppScope *s = scope();
    if (!s)
        return;
    if (const auto name = cartpanel::renamedTabName(text))
        s->get<OrderTabsNotifier>().renameTab(tabId, *name);
}

void CartPanelController::clearCart()
{
    if (AppScope *s = scope())
        s->get<OrderTabsNotifier>().clearActiveTab();
}

void CartPanelController::detachCustomer()
{
    AppScope *s = scope();
    if (!s)
        return;
    // Only the tab's id is passed; leaving the customer out is what detaches the present one.
    s->get<OrderTabsNotifier>().setAttachedCustomer(s->get<ActiveTabNotifier>().state().id());
}

void CartPanelController::chooseOrderType(const QString &type)
{
    AppScope *s = scope();
    if (!s)
        return;
    // Expects a code name such as "dineIn", not the label. A name that does not parse leaves the
    // order type alone.
    if (const auto parsed = orderTypeFromName(type))
        s->get<OrderTabsNotifier>().setOrderType(*parsed);
}

void CartPanelController::openMenu()
{
    if (AppScope *s = scope())
        s->get<RestaurantViewNotifier>().set(RestaurantView::menu);
}

// Returns a copy, and a default CartItem for a row outside the list. With three lines, rows 0 to 2
// give a line, while -1 and 3 give the default.
CartItem CartPanelController::lineAt(int row) const
{
    const QList<CartItem> &lines = m_lines->lines();
    return row >= 0 && row < lines.size() ? lines.at(row) : CartItem();
}

void CartPanelController::removeLine(int row)
{
    AppScope *s = scope();
    // Checked here as well as in lineAt(), whose default item would otherwise be passed on as the
    // line to remove.
    if (!s || row < 0 || row >= m_lines->lines().size())
        return;
    s->get<OrderTabsNotifier>().removeItem(lineAt(row));
}

void CartPanelController::stepQuantity(int row, int delta)
{
    AppScope *s = scope();
    if (!s || row < 0 || row >= m_lines->lines().size())
        return;
    // A copy is needed, because the update can lead to refreshLines(), which replaces the rows it
    // was read from.
    const CartItem line = lineAt(row);
    // The new quantity is passed, not the step: 3 with a delta of -1 asks for 2. No lower limit is
    // applied here, so 1 with -1 passes 0 on to the tabs.
    s->get<OrderTabsNotifier>().updateQuantity(line, line.quantity() + delta);
}

void CartPanelController::chooseSize(int row, int entry)
{
    AppScope *s = scope();
    if (!s || row < 0 || row >= m_lines->lines().size())
        return;
    const CartItem line = lineAt(row);
    const QStringList &sizes = line.product().sizes();
    // `entry` is an index into the product's own list, so the view must offer the sizes in that
    // order. updateOptions() takes colour, size and third option in turn, and only the one chosen
    // here carries a value.
    if (entry >= 0 && entry < sizes.size())
        s->get<OrderTabsNotifier>().updateOptions(line, std::nullopt, sizes.at(entry),
                                                  std::nullopt);
}

void CartPanelController::chooseColor(int row, int entry)
{
    AppScope *s = scope();
    if (!s || row < 0 || row >= m_lines->lines().size())
        return;
    const CartItem line = lineAt(row);
    const QStringList &colors = line.product().colors();
    // With two colours, entry 1 picks the second, while entry 2 or -1 changes nothing. The colour
    // is the first of the three option arguments.
    if (entry >= 0 && entry < colors.size())
        s->get<OrderTabsNotifier>().updateOptions(line, colors.at(entry), std::nullopt,
                                                  std::nullopt);
}

void CartPanelController::chooseThirdOption(int row, int entry)
{
    AppScope *s = scope();
    if (!s || row < 0 || row >= m_lines->lines().size())
        return;
    const CartItem line = lineAt(row);
    const QStringList &options = line.product().thirdOptions();
    // The same check for the last of the three arguments. A product without third options has an
    // empty list, so no entry passes.
    if (entry >= 0 && entry < options.size())
        s->get<OrderTabsNotifier>().updateOptions(line, std::nullopt, std::nullopt,
                                                  options.at(entry));
}

void CartPanelController::togglePromotion(const QString &promotionId)
{
    AppScope *s = scope();
    if (!s)
        return;
    auto &picked = s->get<SelectedPromoIdNotifier>();
    auto &tabsNotifier = s->get<OrderTabsNotifier>();
    // A second tap on the picked chip: the pick and both parts of the discount go together, so no
    // amount remains without its chip.
    if (picked.state() == promotionId) {
        picked.set(std::nullopt);
        tabsNotifier.setDiscountType(DiscountType::none);
        tabsNotifier.setDiscountValue(0);
        return;
    }
    // The amount is taken from the promotions that apply now, not from the chip, so an id that is
    // no longer among them changes nothing.
    for (const AppliedPromotion &promotion : s->get<AppliedPromotionsNotifier>().promotions()) {
        if (promotion.promotionId() != promotionId)
            continue;
        picked.set(promotionId);
        // The amount is applied as cash whatever the promotion is based on: a discountAmount() of
        // 5 becomes a cash discount of 5.
        tabsNotifier.setDiscountType(DiscountType::cash);
        tabsNotifier.setDiscountValue(promotion.discountAmount());
        return;
    }
}

void CartPanelController::choosePaymentMethod(const QString &method)
{
    if (AppScope *s = scope())
        s->get<OrderTabsNotifier>().setPaymentMethod(method);
}

void CartPanelController::sendToKitchen()
{
    AppScope *s = scope();
    // The flag comes from the last refreshView(), which runs on each change of the active order.
    if (!s || m_view.cartEmpty)
        return;
    s->get<MessageBarNotifier>().show(
        cartpanel::kitchenNotice(s->get<ActiveTabNotifier>().state().name()),
        MessageBarState::Tone::Info, kKitchenNoticeDuration);
}

void CartPanelController::beginDiscountDialog()
{
    AppScope *s = scope();
    if (!s)
        return;
    const OrderTab &tab = s->get<ActiveTabNotifier>().state();
    const cartpanel::DiscountDialogState state =
        cartpanel::discountDialogState(tab.discountType(), tab.discountValue());
    // Kept apart from m_view and written only here, so a refresh while the dialog is open does not
    // disturb what it shows.
    m_dialogPreset = presetName(state.selected);
    m_dialogCustomText = state.customText;
    Q_EMIT dialogChanged();
}

void CartPanelController::choosePreset(const QString &preset)
{
    AppScope *s = scope();
    const auto parsed = presetFromName(preset);
    if (!s || !parsed)
        return;
    // The rule returns type and value as a pair, and both are stored: "20" becomes twentyPercent,
    // whose choice then replaces both parts of the tab's discount.
    const cartpanel::DiscountChoice choice = cartpanel::presetDiscount(*parsed);
    auto &tabsNotifier = s->get<OrderTabsNotifier>();
    tabsNotifier.setDiscountType(choice.type);
    tabsNotifier.setDiscountValue(choice.value);
}

bool CartPanelController::applyCustomDiscount(const QString &text)
{
    AppScope *s = scope();
    const auto value = cartpanel::customCashDiscount(text);
    // Judged before the first write, so a false result leaves type and value as they were. A text
    // of 0 is refused, and a missing scope gives false too.
    if (!s || !value)
        return false;
    auto &tabsNotifier = s->get<OrderTabsNotifier>();
    tabsNotifier.setDiscountType(DiscountType::cash);
    tabsNotifier.setDiscountValue(*value);
    return true;
}
