/*
 * Turns a reply's signals into pieces that a coroutine can await. next() hands out buffered bytes
 * first, then looks for the end, and otherwise parks its handle in m_waiter, which wake() takes
 * and resumes through the event loop. There is a single slot for the handle, so only one next()
 * may wait at a time.
 */
#include "core/api/http_stream.h"

#include "core/api/http_error.h"

#include <QNetworkReply>

HttpStream::HttpStream(QNetworkReply *reply, HttpCancelToken cancel)
    : m_reply(reply), m_cancel(std::move(cancel))
{
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpStream::wake);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpStream::wake);
    connect(m_reply, &QNetworkReply::finished, this, &HttpStream::wake);
}

void HttpStream::wake()
{
    // Signals in a burst queue one resume: the first empties m_waiter and the rest return here.
    if (!m_waiter)
        return;
    // A stream destroyed before the call runs drops it (its waiter was its owner's to cancel).
    QMetaObject::invokeMethod(
        this, [waiter = std::exchange(m_waiter, {})] { waiter.resume(); }, Qt::QueuedConnection);
}

HttpStream::~HttpStream()
{
    if (m_reply->isRunning()) {
        // Marked before abort(), which emits finished() before it returns.
        HttpCancelToken::markCancelledByCaller(m_reply);
        m_reply->abort();
    }
}

bool HttpStream::isFinished() const
{
    return m_reply->isFinished();
}

QCoro::Task<std::optional<QByteArray>> HttpStream::next()
{
    QPointer<HttpStream> self(this);
    for (;;) {
        // Checked on each pass before a member is read, as the stream may be gone after a wait.
        if (!self)
            co_return std::nullopt;
        // Comes before the end test, so bytes that arrived just ahead of the end or an error are
        // still delivered.
        if (self->m_reply->bytesAvailable() > 0)
            co_return self->m_reply->readAll();
        if (self->m_reply->isFinished()) {
            QNetworkReply *reply = self->m_reply;
            if (reply->error() == QNetworkReply::NoError)
                co_return std::nullopt;
            const bool byCaller = HttpCancelToken::wasCancelledByCaller(reply);
            const std::optional<int> status(self->m_status);
            throw HttpError(classifyHttpFailure(reply->error(), status, byCaller), status, nullptr,
                            reply->error(), reply->errorString());
        }
        co_await self->changed();
    }
}
