#pragma once

#include "core/state/notifier.h"
#include "features/auth/models/member.h"

#include <QList>

// cachedMembersProvider: the workspace's members in server order, for the lock screen and the
// manager test.
class CachedMembersNotifier : public StateNotifier<QList<Member>>
{
    Q_OBJECT
public:
    using StateNotifier::StateNotifier;

    void set(QList<Member> members) { setState(std::move(members)); }

protected:
    void build() override { setState({}); }
};
