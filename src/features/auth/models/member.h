#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// One member of the enrolled workspace, as the memberships list gives it. Every member is
// optional text: absent (or null) on the server stays absent here. The permission entries are
// kept for the discount permission.
class Member
{
    Q_GADGET
    Q_PROPERTY(QVariant userId READ userIdValue CONSTANT)
    Q_PROPERTY(QVariant email READ emailValue CONSTANT)
    Q_PROPERTY(QVariant displayName READ displayNameValue CONSTANT)
    Q_PROPERTY(QVariant role READ roleValue CONSTANT)
    Q_PROPERTY(QVariant status READ statusValue CONSTANT)
public:
    struct Fields {
        std::optional<QString> userId{};
        std::optional<QString> email{};
        std::optional<QString> displayName{};
        std::optional<QString> role{};
        std::optional<QString> status{};
        // The text entries of "permissions" (absent, or not a list: none).
        QStringList permissions{};
        // "pos.discount" or "pos_discount" holds the boolean true.
        bool discountFlag = false;
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    Member() = default;
    explicit Member(Fields fields) : m_fields(std::move(fields)) {}

    [[nodiscard]] const std::optional<QString> &userId() const { return m_fields.userId; }
    [[nodiscard]] const std::optional<QString> &email() const { return m_fields.email; }
    [[nodiscard]] const std::optional<QString> &displayName() const { return m_fields.displayName; }
    [[nodiscard]] const std::optional<QString> &role() const { return m_fields.role; }
    [[nodiscard]] const std::optional<QString> &status() const { return m_fields.status; }
    [[nodiscard]] const QStringList &permissions() const { return m_fields.permissions; }
    [[nodiscard]] bool discountFlag() const { return m_fields.discountFlag; }
    [[nodiscard]] const Fields &fields() const { return m_fields; }

    // "owner" or "admin" (exact text).
    [[nodiscard]] bool isManager() const;

    friend bool operator==(const Member &, const Member &) = default;

private:
    static QVariant valueOf(const std::optional<QString> &text)
    {
        return text ? QVariant(*text) : QVariant();
    }
    QVariant userIdValue() const { return valueOf(m_fields.userId); }
    QVariant emailValue() const { return valueOf(m_fields.email); }
    QVariant displayNameValue() const { return valueOf(m_fields.displayName); }
    QVariant roleValue() const { return valueOf(m_fields.role); }
    QVariant statusValue() const { return valueOf(m_fields.status); }

    Fields m_fields;
};

Q_DECLARE_METATYPE(Member)

// The operator details shown after a PIN sign-in.
struct MemberIdentity {
    std::optional<QString> email;
    QString displayName;
};

namespace auth
{

// The first member with `userId`: its email (none without a match) and display name ("Cashier"
// when absent).
[[nodiscard]] MemberIdentity memberIdentity(const QList<Member> &members, const QString &userId);
// Whether the first member with `userId` is a manager (none: no).
[[nodiscard]] bool isManager(const QList<Member> &members, const QString &userId);

} // namespace auth
