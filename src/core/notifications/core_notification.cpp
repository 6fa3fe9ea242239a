/*
 * Builds inbox entries from JSON and derives the texts shown for them. readInbox passes each array
 * element to CoreNotification::fromJson, which gathers the fields through the strict readers and
 * hands them to the constructor, where the notificationrules functions work out title and message.
 * A malformed element throws out of the whole read, so a partial list is never returned.
 */
#include "core/notifications/core_notification.h"

#include "core/format/date_time_text.h"
#include "core/json/json_read_error.h"
#include "core/json/json_text.h"

#include <QJsonDocument>
#include <QJsonObject>

using Json = nlohmann::ordered_json;

namespace
{

const QString kNotificationWhat = QStringLiteral("Invalid notification");

// Gives none only for an optional member that is absent or null. A required one throws in that
// case, and text that is not a date throws whether the member is required or not.
std::optional<QDateTime> readTime(const Json &object, const char *key, bool required)
{
    const std::optional<QString> text = jsonStringMember(object, key, required, kNotificationWhat);
    if (!text)
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(*text, Qt::ISODate);
    if (!parsed.isValid())
        throw JsonReadError(kNotificationWhat + QStringLiteral(": ") + QString::fromUtf8(key) +
                            QStringLiteral(" is not a date"));
    return parsed;
}

QVariantMap readParameters(const Json &object)
{
    const auto it = object.find("parameters");
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_object())
        throw JsonReadError(kNotificationWhat + QStringLiteral(": parameters is not an object"));
    // Writing the object out and parsing it again carries it from the nlohmann types to Qt's. The
    // resulting map is sorted by key, so the document's member order is lost here.
    return QJsonDocument::fromJson(QByteArray::fromStdString(it->dump())).object().toVariantMap();
}

// A parameter that is text (a JSON string), none for any other kind.
std::optional<QString> textParameter(const QVariantMap &parameters, const QString &key)
{
    // A missing key yields an invalid QVariant, whose type is not QString either, so absent and
    // non-text parameters take the same way out.
    const QVariant value = parameters.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

// `m` is declared before the two texts in the class and is therefore initialised first; moving it
// below them would make title() and message() read fields that do not exist yet.
CoreNotification::CoreNotification(Fields fields)
    : m(std::move(fields)), m_title(notificationrules::title(m.code, m.parameters)),
      m_message(notificationrules::message(m.parameters))
{
}

CoreNotification CoreNotification::fromJson(const Json &object)
{
    if (!object.is_object())
        throw JsonReadError(kNotificationWhat + QStringLiteral(": not an object"));
    Fields f;
    // The dereferences here and for created_at rely on `required` being true: the reader then
    // returns a value or throws. With false, an absent member would leave an empty optional to
    // dereference.
    f.id = *jsonStringMember(object, "id", true, kNotificationWhat);
    f.code = *jsonStringMember(object, "code", true, kNotificationWhat);
    f.priority = *jsonStringMember(object, "priority", true, kNotificationWhat);
    f.parameters = readParameters(object);
    f.createdAt = *readTime(object, "created_at", true);
    f.readAt = readTime(object, "read_at", false);
    f.dismissedAt = readTime(object, "dismissed_at", false);
    return CoreNotification(std::move(f));
}

QString CoreNotification::detail() const
{
    return m_message + QLatin1Char('\n') + localDateTimeMinutesText(m.createdAt);
}

namespace notificationrules
{

QString title(const QString &code, const QVariantMap &parameters)
{
    // An empty title string still counts as given, so the code is not used in its place.
    if (auto given = textParameter(parameters, QStringLiteral("title")))
        return *given;
    QStringList pieces = code.split(QLatin1Char('.'));
    // The emptiness check guards piece[0]. Empty pieces stay in the list, so "order..ready" gives
    // "Order  Ready" with two blanks.
    for (QString &piece : pieces) {
        if (!piece.isEmpty())
            piece[0] = piece[0].toUpper();
    }
    return pieces.join(QLatin1Char(' '));
}

QString message(const QVariantMap &parameters)
{
    return textParameter(parameters, QStringLiteral("message"))
        .value_or(QStringLiteral("A new workspace notification is available."));
}

QList<CoreNotification> readInbox(const Json &body)
{
    if (body.is_null())
        return {};
    if (!body.is_array())
        throw JsonReadError(QStringLiteral("The notification inbox is not a list"));
    QList<CoreNotification> list;
    for (const Json &entry : body) {
        // The entry is read in full before its dismissal is looked at, so a malformed entry fails
        // the inbox even when it is dismissed.
        CoreNotification n = CoreNotification::fromJson(entry);
        if (!n.dismissedAt())
            list.append(std::move(n));
    }
    return list;
}

int unreadCount(const QList<CoreNotification> &list)
{
    return int(std::count_if(list.begin(), list.end(),
                             [](const CoreNotification &n) { return n.unread(); }));
}

QString badgeText(int unread)
{
    if (unread <= 0)
        return {};
    if (unread >= 100)
        return QStringLiteral("99+");
    return QString::number(unread);
}

} // namespace notificationrules
