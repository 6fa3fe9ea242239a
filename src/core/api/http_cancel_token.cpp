/*
 * Lets a caller abort its requests and leaves a mark on each reply, as a dynamic property, that
 * tells this abort from other failures. Copies of a token act on the same list.
 */
#include "core/api/http_cancel_token.h"

#include <QNetworkReply>

namespace
{
constexpr const char *kCancelledProperty = "vidivoCancelledByCaller";
}

HttpCancelToken::HttpCancelToken() : m_state(std::make_shared<State>()) {}

void HttpCancelToken::cancel()
{
    m_state->cancelled = true;
    // The list is emptied first because abort() can run slots that use this token again.
    const auto replies = std::exchange(m_state->replies, {});
    for (const auto &reply : replies) {
        if (reply && reply->isRunning()) {
            markCancelledByCaller(reply);
            reply->abort();
        }
    }
}

bool HttpCancelToken::track(QNetworkReply *reply) const
{
    if (m_state->cancelled) {
        markCancelledByCaller(reply);
        reply->abort();
        return false;
    }
    // Destroyed replies are dropped on each call, so a long-lived token does not pile up dead
    // entries.
    m_state->replies.removeIf([](const QPointer<QNetworkReply> &r) { return r.isNull(); });
    m_state->replies.append(reply);
    return true;
}

bool HttpCancelToken::wasCancelledByCaller(const QNetworkReply *reply)
{
    return reply->property(kCancelledProperty).toBool();
}

void HttpCancelToken::markCancelledByCaller(QNetworkReply *reply)
{
    reply->setProperty(kCancelledProperty, true);
}
