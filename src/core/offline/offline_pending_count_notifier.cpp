/*
 * Loads the number of queued rows as this notifier's asynchronous state.
 */
#include "core/offline/offline_pending_count_notifier.h"

#include "core/offline/offline_queue.h"
#include "core/state/app_scope.h"

void OfflinePendingCountNotifier::build()
{
    load(scope().get<OfflineQueue>().getPendingCount());
}
