#pragma once

#include "core/api/api_session.h"
#include "core/state/notifier.h"

#include <optional>

// apiSessionProvider: the signed-in operator's session, or none. Its owners (sign-in, store
// choice, sign-out, the client's 401 rule) replace it as a whole.
class ApiSessionNotifier : public StateNotifier<std::optional<ApiSession>>
{
    Q_OBJECT
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY stateChanged)
public:
    using StateNotifier::StateNotifier;

    void set(std::optional<ApiSession> session) { setState(std::move(session)); }
    bool hasSession() const { return state().has_value(); }

protected:
    void build() override { setState(std::nullopt); }
};
