/*
 * Talks to the notification endpoints through the scope's HttpClient. inbox() fetches and reads
 * the list, while markRead() and dismiss() share postAction() and differ only in the last path
 * segment. An HttpError leaves as an ApiException, and a reply or id of the wrong form as a
 * JsonReadError.
 */
#include "core/notifications/notification_service.h"

#include "core/api/api_exception.h"
#include "core/api/http_client.h"
#include "core/api/path_segment.h"
#include "core/json/json_read_error.h"
#include "core/state/app_scope.h"

NotificationService::NotificationService(AppScope &scope) : m_client(scope.get<HttpClient>()) {}

QCoro::Task<QList<CoreNotification>> NotificationService::inbox()
{
    HttpReply reply;
    try {
        auto request = m_client.sendForReply("GET", QStringLiteral("/api/v1/notifications/inbox"),
                                             {}, nullptr, {});
        reply = co_await std::move(request);
    } catch (const HttpError &e) {
        throw ApiException::fromHttpError(e);
    }
    // Tested before the body is used: readInbox takes null as an empty list, so a null body left
    // by an unreadable reply would pass for an empty inbox.
    if (reply.bodyNotJson)
        throw JsonReadError(QStringLiteral("The notification inbox is not JSON"));
    co_return notificationrules::readInbox(reply.body);
}

QCoro::Task<> NotificationService::markRead(QString id)
{
    co_await postAction(std::move(id), QStringLiteral("read"));
}

QCoro::Task<> NotificationService::dismiss(QString id)
{
    co_await postAction(std::move(id), QStringLiteral("dismiss"));
}

QCoro::Task<> NotificationService::postAction(QString id, QString action)
{
    // The id must stay one path segment: an id from the server never reaches another path.
    if (!api::isPathSegment(id))
        throw JsonReadError(QStringLiteral("Invalid notification id"));
    // For id "n1" and action "read" the path ends in "n1/read". A refused id has already thrown,
    // so no request is sent for it.
    const QString path = QStringLiteral("/api/v1/notifications/") + id + QLatin1Char('/') + action;
    try {
        auto request = m_client.send("POST", path, {}, nullptr, {});
        co_await std::move(request);
    } catch (const HttpError &e) {
        throw ApiException::fromHttpError(e);
    }
}
