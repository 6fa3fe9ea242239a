#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <nlohmann/json.hpp>
#include <optional>

// One entry of the operator's workspace inbox, as the server keeps it.
class CoreNotification
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString code READ code CONSTANT)
    Q_PROPERTY(QString priority READ priority CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(bool unread READ unread CONSTANT)
    Q_PROPERTY(bool highPriority READ highPriority CONSTANT)
    // The message, a line break and the creation time in local time ("2025-03-07 09:05").
    Q_PROPERTY(QString detail READ detail CONSTANT)
public:
    struct Fields {
        QString id{};
        QString code{};
        QString priority{};
        QVariantMap parameters{};
        QDateTime createdAt{};
        std::optional<QDateTime> readAt{};
        std::optional<QDateTime> dismissedAt{};
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    CoreNotification() = default;
    explicit CoreNotification(Fields fields);

    // Reads one inbox entry; throws JsonReadError when it is not an object, when id, code,
    // priority or created_at is missing or not text, when a date is not ISO-8601 text, or when
    // parameters is neither an object nor null.
    [[nodiscard]] static CoreNotification fromJson(const nlohmann::ordered_json &json);

    const QString &id() const { return m.id; }
    const QString &code() const { return m.code; }
    const QString &priority() const { return m.priority; }
    const QVariantMap &parameters() const { return m.parameters; }
    const QDateTime &createdAt() const { return m.createdAt; }
    const std::optional<QDateTime> &readAt() const { return m.readAt; }
    const std::optional<QDateTime> &dismissedAt() const { return m.dismissedAt; }
    const Fields &fields() const { return m; }

    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }
    bool unread() const { return !m.readAt.has_value(); }
    bool highPriority() const { return m.priority == QLatin1String("high"); }
    QString detail() const;

    friend bool operator==(const CoreNotification &a, const CoreNotification &b)
    {
        return a.m == b.m;
    }

private:
    Fields m;
    QString m_title;
    QString m_message;
};

Q_DECLARE_METATYPE(CoreNotification)

namespace notificationrules
{

// `parameters.title` when it is text; otherwise the code's dotted pieces, each with its first
// character in upper case, joined with blanks ("order.ready" gives "Order Ready").
[[nodiscard]] QString title(const QString &code, const QVariantMap &parameters);
// `parameters.message` when it is text; otherwise the fixed notice.
[[nodiscard]] QString message(const QVariantMap &parameters);

// The inbox reply: null is an empty list; anything but a list fails, as does any entry that
// cannot be read. Dismissed entries are left out; server order is kept.
[[nodiscard]] QList<CoreNotification> readInbox(const nlohmann::ordered_json &body);

[[nodiscard]] int unreadCount(const QList<CoreNotification> &list);
// The bell's badge: empty for none, the count up to 99, then "99+".
[[nodiscard]] QString badgeText(int unread);

} // namespace notificationrules
