#include "features/customer_display/providers/customer_display_sync_binding.h"

#include "core/state/app_scope.h"
#include "core/state/run_soon.h"
#include "features/customer_display/models/customer_display_message.h"
#include "features/customer_display/providers/customer_display_server.h"
#include "features/pos/providers/active_order_notifier.h"
#include "features/pos/providers/promotion_provider.h"

CustomerDisplaySyncBinding::CustomerDisplaySyncBinding(AppScope &scope)
    : m_server(scope.get<CustomerDisplayServer>()), m_order(scope.get<ActiveOrderNotifier>()),
      m_promotion(scope.get<ActiveAppliedPromotionNotifier>())
{
    connect(&m_order, &Notifier::stateChanged, this, &CustomerDisplaySyncBinding::schedule);
    connect(&m_promotion, &Notifier::stateChanged, this, &CustomerDisplaySyncBinding::schedule);
    schedule();
}

void CustomerDisplaySyncBinding::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    runSoon(this, [this] { send(); });
}

void CustomerDisplaySyncBinding::send()
{
    m_pending = false;
    // Right after a sale its tab closes; an empty cart would take the thank-you page away at
    // once. It stays until the idle message, or until the next sale's first item.
    if (m_server.showsThankYou() && m_order.state().items().isEmpty())
        return;
    m_server.broadcast(customerdisplay::cartUpdateMessage(m_order.state(), m_promotion.state()));
}
