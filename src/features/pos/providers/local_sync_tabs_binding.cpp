/*
 * Passes the open tabs on to the sync manager when the list differs from the one remembered last.
 */
#include "features/pos/providers/local_sync_tabs_binding.h"

#include "core/offline/local_sync_manager.h"
#include "core/state/app_scope.h"
#include "features/pos/providers/order_tabs_notifier.h"

// Tabs already open at this point count as known and are not passed on until the list changes.
LocalSyncTabsBinding::LocalSyncTabsBinding(AppScope &scope)
    : m_manager(scope.get<LocalSyncManager>()), m_tabs(scope.get<OrderTabsNotifier>()),
      m_lastTabs(m_tabs.tabs())
{
    connect(&m_tabs, &Notifier::stateChanged, this, &LocalSyncTabsBinding::tabsMayHaveChanged);
}

void LocalSyncTabsBinding::tabsMayHaveChanged()
{
    if (m_tabs.tabs() == m_lastTabs)
        return; // only the selection changed
    m_lastTabs = m_tabs.tabs();
    // The lambda owns a copy of the list, so the JSON shows the tabs as of this change, whenever
    // it is called.
    m_manager.onTabsChanged([tabs = m_lastTabs] {
        auto payload = nlohmann::ordered_json::array();
        for (const OrderTab &tab : tabs)
            payload.push_back(tab.toJson());
        return payload;
    });
}
