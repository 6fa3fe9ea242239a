/*
 * Forwards the monitor's reports as signals, reducing each list of kinds to one flag. The
 * constructor connects before listen() can start the monitor, so this object does not miss the
 * first report.
 */
#include "core/offline/connectivity_service.h"

#include "core/state/app_scope.h"

#include <algorithm>

ConnectivityService::ConnectivityService(AppScope &scope)
    : m_monitor(scope.get<ConnectivityMonitor>())
{
    connect(&m_monitor, &ConnectivityMonitor::changed, this,
            [this](const QList<ConnectionKind> &kinds) {
                Q_EMIT connectivityChanged(isOnline(kinds));
            });
    connect(&m_monitor, &ConnectivityMonitor::failed, this,
            &ConnectivityService::connectivityFailed);
}

bool ConnectivityService::isOnline(const QList<ConnectionKind> &kinds)
{
    // An empty list gives false, as there is nothing to match.
    return std::any_of(kinds.cbegin(), kinds.cend(),
                       [](ConnectionKind kind) { return kind != ConnectionKinds::None; });
}

void ConnectivityService::listen()
{
    if (m_listening)
        return;
    m_listening = true;
    m_monitor.listen();
}
