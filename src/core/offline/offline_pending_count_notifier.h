#pragma once

#include "core/state/async_notifier.h"

// offlinePendingCountProvider: the number of rows in the offline queue, pending and failed alike;
// read on first use and again after each invalidation.
class OfflinePendingCountNotifier : public AsyncNotifier<int>
{
    Q_OBJECT
public:
    using AsyncNotifier<int>::AsyncNotifier;

protected:
    void build() override;
};
