#include "features/pos/providers/active_order_notifier.h"

#include "core/platform/clock.h"
#include "core/state/app_scope.h"
#include "features/pos/providers/active_tab_notifier.h"

ActiveOrderNotifier::ActiveOrderNotifier(AppScope &scope)
    : StateNotifier(scope), m_tab(scope.get<ActiveTabNotifier>()), m_clock(scope.get<Clock>())
{
    // Every value the order reads belongs to the active tab, so watching the tab is watching them
    // all, with one recomputation per change.
    watch(m_tab);
}

void ActiveOrderNotifier::build()
{
    setState(Order::fromTab(m_tab.state(), m_clock.now()));
}
