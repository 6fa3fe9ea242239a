#pragma once

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <optional>

// Deletes a reply once the coroutine that awaited it is done with it (unless its manager,
// which owns it too, is already gone).
class NetworkReplyPtr
{
public:
    explicit NetworkReplyPtr(QNetworkReply *reply) : m_reply(reply) {}
    ~NetworkReplyPtr()
    {
        if (m_reply)
            m_reply->deleteLater();
    }
    NetworkReplyPtr(const NetworkReplyPtr &) = delete;
    NetworkReplyPtr &operator=(const NetworkReplyPtr &) = delete;
    QNetworkReply *get() const { return m_reply.data(); }
    QNetworkReply *operator->() const { return m_reply.data(); }

private:
    QPointer<QNetworkReply> m_reply;
};

// The reply's HTTP status, if one arrived.
inline std::optional<int> httpStatusOf(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt;
}
