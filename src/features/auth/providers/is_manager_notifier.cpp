/*
 * Derives the manager flag from the session and the cached member list, both watched from
 * construction on.
 */
#include "features/auth/providers/is_manager_notifier.h"

#include "core/api/api_session_notifier.h"
#include "core/state/app_scope.h"
#include "features/auth/models/member.h"
#include "features/auth/providers/cached_members_notifier.h"

IsManagerNotifier::IsManagerNotifier(AppScope &scope)
    : StateNotifier(scope), m_session(scope.get<ApiSessionNotifier>()),
      m_members(scope.get<CachedMembersNotifier>())
{
    watch(m_session);
    watch(m_members);
}

void IsManagerNotifier::build()
{
    const std::optional<ApiSession> &session = m_session.state();
    // The session is tested first, so userId is not read without one.
    setState(session && auth::isManager(m_members.state(), session->userId()));
}
