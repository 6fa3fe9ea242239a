#pragma once

#include "core/state/async_notifier.h"

// isOnlineProvider: the latest online flag of the connectivity service; loading until its first
// report, an error (keeping the last flag) when the monitor fails.
class IsOnlineNotifier : public AsyncNotifier<bool>
{
    Q_OBJECT
public:
    explicit IsOnlineNotifier(AppScope &scope);

    // The latest reported flag, whatever the state; none before the first report.
    std::optional<bool> flag() const { return state().value(); }
    // Exactly true: a missing flag or an error without one is not online.
    bool isOnline() const { return flag() == true; }

protected:
    void build() override;

private:
    bool m_subscribed = false;
};
