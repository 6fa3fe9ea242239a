/*
 * Watches the order tabs and looks the selected id up again at each build.
 */
#include "features/pos/providers/active_tab_notifier.h"

#include "core/state/app_scope.h"
#include "features/pos/providers/order_tabs_notifier.h"

ActiveTabNotifier::ActiveTabNotifier(AppScope &scope)
    : StateNotifier(scope), m_tabs(scope.get<OrderTabsNotifier>())
{
    watch(m_tabs);
}

void ActiveTabNotifier::build()
{
    const QList<OrderTab> &tabs = m_tabs.tabs();
    for (const OrderTab &tab : tabs) {
        if (tab.id() == m_tabs.selectedTabId()) {
            setState(tab);
            return;
        }
    }
    // Reached when the selected id names no open tab; with no tabs at all a default-constructed
    // OrderTab is published.
    setState(tabs.isEmpty() ? OrderTab() : tabs.first());
}
