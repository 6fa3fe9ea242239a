#pragma once

#include "core/state/notifier.h"

#include <QString>
#include <optional>

// enrolledTenantIdProvider: the workspace this terminal signed in to by e-mail in this run,
// which PIN sign-in needs; none before the first sign-in and after sign-out.
class EnrolledTenantIdNotifier : public StateNotifier<std::optional<QString>>
{
    Q_OBJECT
public:
    using StateNotifier::StateNotifier;

    void set(std::optional<QString> tenantId) { setState(std::move(tenantId)); }

protected:
    void build() override { setState(std::nullopt); }
};
