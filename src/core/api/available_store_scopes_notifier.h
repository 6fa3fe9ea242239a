#pragma once

#include "core/api/store_scope.h"
#include "core/state/notifier.h"

#include <QList>

// availableStoreScopesProvider: the stores the server lets the operator choose from.
class AvailableStoreScopesNotifier : public StateNotifier<QList<StoreScope>>
{
    Q_OBJECT
public:
    using StateNotifier::StateNotifier;

    void set(QList<StoreScope> scopes) { setState(std::move(scopes)); }

protected:
    void build() override { setState({}); }
};
