/*
 * Finds a member by user id and answers from the first match, falling back to a default when the
 * member or a field is absent.
 */
#include "features/auth/models/member.h"

bool Member::isManager() const
{
    return m_fields.role == QLatin1String("owner") || m_fields.role == QLatin1String("admin");
}

namespace auth
{
namespace
{
const Member *find(const QList<Member> &members, const QString &userId)
{
    for (const Member &member : members) {
        // An absent id equals no text, not even an empty one, so such members never match.
        if (member.userId() == userId)
            return &member;
    }
    return nullptr;
}
} // namespace

MemberIdentity memberIdentity(const QList<Member> &members, const QString &userId)
{
    const Member *member = find(members, userId);
    if (!member)
        return {std::nullopt, QStringLiteral("Cashier")};
    return {member->email(), member->displayName().value_or(QStringLiteral("Cashier"))};
}

bool isManager(const QList<Member> &members, const QString &userId)
{
    const Member *member = find(members, userId);
    return member && member->isManager();
}

} // namespace auth
