#pragma once

#include "core/state/notifier.h"

class ApiSessionNotifier;
class CachedMembersNotifier;

// Whether the signed-in operator may manage the workspace: their member entry (matched by the
// session's user id) has the role owner or admin. No session or no entry: not a manager.
class IsManagerNotifier : public StateNotifier<bool>
{
    Q_OBJECT
    Q_PROPERTY(bool value READ value NOTIFY stateChanged)
public:
    explicit IsManagerNotifier(AppScope &scope);

    bool value() const { return state(); }

protected:
    void build() override;

private:
    ApiSessionNotifier &m_session;
    CachedMembersNotifier &m_members;
};
