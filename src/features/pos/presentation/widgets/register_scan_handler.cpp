/*
 * Turns a scanned code into at most one change of the order tabs. The server is asked first for a
 * customer, and a hit is attached to the active tab with the discount worked out from the customer
 * groups. Only without a hit is the loaded product list searched by SKU. The tabs are changed
 * through the AppScope, which is checked again after the wait, while the notices and scanHandled
 * also need the handler itself to be alive.
 */
#include "features/pos/presentation/widgets/register_scan_handler.h"

#include "core/api/http_client.h"
#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/start_detached.h"
#include "features/customer/models/customer_rules.h"
#include "features/customer/providers/customer_provider.h"
#include "features/pos/providers/active_tab_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/products_notifier.h"

#include <QPointer>
#include <chrono>
#include <optional>

using namespace std::chrono_literals;

namespace
{

// The first member the server finds for `code`; none when it finds nobody or cannot be asked.
QCoro::Task<std::optional<Customer>> lookUpMember(HttpClient &client, QString code)
{
    // A failed request must look like an empty result to handleScan(), so nothing thrown by the
    // call or the wait leaves this function.
    try {
        auto lookup = fetchCustomers(client, std::move(code));
        const QList<Customer> found = co_await std::move(lookup);
        if (!found.isEmpty())
            co_return found.first();
    } catch (...) {
        // Offline, refused or unreadable: the code is tried as a product.
    }
    co_return std::nullopt;
}

std::optional<Product> productWithSku(const QList<Product> &products, const QString &code)
{
    // Both sides are lower-cased, so "ab-12" finds "AB-12"; when several products match, the first
    // in list order wins.
    const QString wanted = code.toLower();
    for (const Product &product : products) {
        if (product.sku().toLower() == wanted)
            return product;
    }
    return std::nullopt;
}

} // namespace

RegisterScanHandler::RegisterScanHandler(QObject *parent) : ScopedController(parent) {}

void RegisterScanHandler::onAttached(AppScope &scope)
{
    // The groups start loading with the screen, so the first scanned member gets their discount.
    (void)scope.get<CustomerGroupsNotifier>();
}

void RegisterScanHandler::onScan(const QString &code)
{
    // handleScan() takes its own copy of the code, so the caller's reference may end before the
    // server has answered.
    startDetached(handleScan(code), QStringLiteral("Failed to handle a scanned code"));
}

QCoro::Task<> RegisterScanHandler::handleScan(QString code)
{
    AppScope *s = scope();
    if (!s)
        co_return;
    // Turns null if the handler is destroyed during the wait, so after the co_await the handler is
    // reached only through this pointer, not through "this".
    QPointer<RegisterScanHandler> self(this);
    // The scope outlives the screen: the change is made even when the screen closed meanwhile.
    QPointer<AppScope> scopeGuard(s);
    auto lookup = lookUpMember(s->get<HttpClient>(), code);
    const std::optional<Customer> member = co_await std::move(lookup);
    // Without the scope neither the tabs nor the message bar can be reached, so the scan ends here
    // with no notice and no scanHandled.
    if (!scopeGuard)
        co_return;
    AppScope &after = *scopeGuard;
    MessageBarNotifier &bar = after.get<MessageBarNotifier>();

    // A member hit ends the handling, even when a product has the same text as its SKU.
    if (member) {
        const auto discount =
            customerrules::discountFor(*member, after.get<CustomerGroupsNotifier>().groups());
        // The active tab is read after the wait: if the operator moved from tab A to tab B
        // meanwhile, the member goes to B.
        after.get<OrderTabsNotifier>().setAttachedCustomer(
            after.get<ActiveTabNotifier>().state().id(), *member, discount.type, discount.value);
        if (self) {
            bar.show(QStringLiteral("Member \"%1\" attached via scan!").arg(member->name()),
                     MessageBarState::Tone::Success);
            Q_EMIT self->scanHandled(code);
        }
        co_return;
    }

    const std::optional<Product> product =
        productWithSku(after.get<ProductsNotifier>().state(), code);
    if (!product) {
        if (self) {
            bar.show(QStringLiteral("Scanned code \"%1\" is not recognized.").arg(code),
                     MessageBarState::Tone::Warning);
            Q_EMIT self->scanHandled(code);
        }
        co_return;
    }
    after.get<OrderTabsNotifier>().addScannedItem(*product);
    if (self) {
        bar.show(QStringLiteral("Added \"%1\" to cart via scan!").arg(product->name()),
                 MessageBarState::Tone::Info, 1s);
        Q_EMIT self->scanHandled(code);
    }
}
