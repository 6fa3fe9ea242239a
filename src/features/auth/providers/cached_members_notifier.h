#pragma once

#include "core/state/notifier.h"

#include <QList>
#include <nlohmann/json.hpp>

// cachedMembersProvider: the workspace's member entries exactly as the server sent them (objects
// with user_id, email, display_name, role, status), for the lock screen and the manager test.
class CachedMembersNotifier : public StateNotifier<QList<nlohmann::ordered_json>>
{
    Q_OBJECT
public:
    using StateNotifier::StateNotifier;

    void set(QList<nlohmann::ordered_json> members) { setState(std::move(members)); }

protected:
    void build() override { setState({}); }
};
