/*
 * Mirrors the selected tab of OrderTabsNotifier: set() only forwards the choice, and build()
 * copies the id back from the watched tabs.
 */
#include "features/pos/providers/selected_tab_id_notifier.h"

#include "core/state/app_scope.h"
#include "features/pos/providers/order_tabs_notifier.h"

SelectedTabIdNotifier::SelectedTabIdNotifier(AppScope &scope)
    : StateNotifier(scope), m_tabs(scope.get<OrderTabsNotifier>())
{
    watch(m_tabs);
}

void SelectedTabIdNotifier::set(const QString &tabId)
{
    m_tabs.selectTab(tabId);
}

void SelectedTabIdNotifier::build()
{
    setState(m_tabs.selectedTabId());
}
