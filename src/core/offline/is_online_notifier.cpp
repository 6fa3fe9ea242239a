#include "core/offline/is_online_notifier.h"

#include "core/offline/connectivity_service.h"
#include "core/state/app_scope.h"

IsOnlineNotifier::IsOnlineNotifier(AppScope &scope) : AsyncNotifier<bool>(scope) {}

void IsOnlineNotifier::build()
{
    // The monitor reports its current state once and then only changes, so the subscription is
    // made once and an invalidation keeps the latest flag.
    if (m_subscribed)
        return;
    m_subscribed = true;
    ConnectivityService &service = scope().get<ConnectivityService>();
    connect(&service, &ConnectivityService::connectivityChanged, this,
            [this](bool online) { setState(AsyncValue<bool>::data(online)); });
    connect(&service, &ConnectivityService::connectivityFailed, this,
            [this](const QString &message) { setState(state().toError(message)); });
    service.listen();
}
