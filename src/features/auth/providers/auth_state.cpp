/*
 * Builds the next sign-in record from a copy of the current one, so fields outside Changes carry
 * over and the source stays untouched.
 */
#include "features/auth/providers/auth_state.h"

AuthState AuthState::copyWith(const Changes &changes) const
{
    Fields next = m_f;
    next.isLoading = changes.isLoading;
    next.errorMessage = changes.clearError ? std::nullopt : changes.errorMessage;
    if (changes.canTakeOverSession)
        next.canTakeOverSession = *changes.canTakeOverSession;
    if (changes.mfaRequired)
        next.mfaRequired = *changes.mfaRequired;
    return AuthState(std::move(next));
}
