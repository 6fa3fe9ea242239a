#pragma once

#include "core/api/store_scope.h"
#include "core/state/notifier.h"

#include <optional>

// selectedStoreScopeProvider: the store the operator works in, or none.
class SelectedStoreScopeNotifier : public StateNotifier<std::optional<StoreScope>>
{
    Q_OBJECT
public:
    using StateNotifier::StateNotifier;

    void set(std::optional<StoreScope> scope) { setState(std::move(scope)); }

protected:
    void build() override { setState(std::nullopt); }
};
