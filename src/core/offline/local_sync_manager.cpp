/*
 * Passes tab changes on as a callable, so their JSON is built only when the server calls it, and
 * refuses each configuration change with an exception.
 */
#include "core/offline/local_sync_manager.h"

#include "core/offline/local_sync_server.h"
#include "core/offline/unsupported_operation_error.h"
#include "core/state/app_scope.h"

LocalSyncManager::LocalSyncManager(AppScope &scope) : m_server(scope.get<LocalSyncServer>()) {}

void LocalSyncManager::onTabsChanged(const LocalSyncServer::TabsJson &tabs)
{
    m_server.notifyMutation(tabs);
}

void LocalSyncManager::updateConfig(const LocalSyncConfig &)
{
    // The credential is neither stored nor logged: nothing is applied.
    throw UnsupportedOperationError(disabledMessage());
}
