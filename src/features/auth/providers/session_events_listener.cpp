/*
 * Runs the session event stream in a detached coroutine and turns a revocation line or a 401 into
 * a signal. start launches run, which takes a ticket, cancels and waits out the earlier listener,
 * then gives listen a fresh cancel token. stop raises the same ticket, so a listener that resumes
 * later finds itself outdated and reports no sign-out.
 */
#include "features/auth/providers/session_events_listener.h"

#include "core/api/http_client.h"
#include "core/api/http_error.h"
#include "core/api/http_stream.h"
#include "core/state/signal_or_gone.h"
#include "core/state/start_detached.h"
#include "features/auth/providers/session_event_lines.h"

#include <QDebug>
#include <QPointer>
#include <chrono>

namespace
{

const QString kEventsPath = QStringLiteral("/api/v1/auth/events");

} // namespace

SessionEventsListener::SessionEventsListener(HttpClient &client, QObject *parent)
    : QObject(parent), m_client(client)
{
}

SessionEventsListener::~SessionEventsListener()
{
    ++m_ticket;
    if (m_cancel) {
        // Waiting is not possible here; the cancelled listener later finds its QPointer null and
        // returns without touching members.
        m_stopReason = QString::fromLatin1(kDisposed);
        m_cancel->cancel();
    }
}

void SessionEventsListener::start()
{
    startDetached(run(), QStringLiteral("Failed to listen for session events"));
}

QCoro::Task<void> SessionEventsListener::run()
{
    QPointer<SessionEventsListener> self(this);
    // If a start holding ticket 1 is still waiting when another takes ticket 2, the first gives up
    // before it opens a stream.
    const quint64 ticket = ++m_ticket;
    co_await cancelAndWait(QString::fromLatin1(kStopped));
    // A newer start or a stop came while the previous stream was ending.
    if (!self || ticket != self->m_ticket)
        co_return;
    HttpCancelToken cancel;
    m_cancel = cancel;
    // Counted until listen returns, even after the token has been dropped; cancelAndWait relies on
    // this count.
    ++m_listeners;
    co_await listen(ticket, cancel);
    if (!self)
        co_return;
    --m_listeners;
    if (ticket == m_ticket)
        m_cancel.reset();
    Q_EMIT listenerEnded();
}

QCoro::Task<void> SessionEventsListener::listen(quint64 ticket, HttpCancelToken cancel)
{
    QPointer<SessionEventsListener> self(this);
    try {
        // Named first: g++ 12 destroys a temporary with members like these twice when it is
        // built inside the co_await expression.
        auto opening = m_client.openStream(kEventsPath, {}, HttpRequestOptions{{}, cancel});
        std::unique_ptr<HttpStream> stream = co_await std::move(opening);
        SessionEventLines lines;
        for (;;) {
            if (!self)
                co_return;
            const std::optional<QByteArray> piece = co_await stream->next();
            if (!self)
                co_return;
            // An absent piece marks the end of the body; finish then hands over a last line
            // without a line end, which is checked like the others.
            const QStringList complete = piece ? lines.feed(*piece) : lines.finish();
            for (const QString &line : complete) {
                if (SessionEventLines::isSessionRevoked(line) && ticket == m_ticket) {
                    Q_EMIT sessionRevoked();
                    co_return;
                }
            }
            if (!piece)
                break;
        }
        qInfo().noquote() << "Session event stream ended.";
    } catch (const HttpError &e) {
        // A cancelled request is a deliberate end, so it is not logged as a failure.
        if (!self || e.kind() == HttpErrorKind::Cancelled)
            co_return;
        if (e.hasStatus(401)) {
            if (ticket == m_ticket)
                Q_EMIT sessionRevoked();
        } else {
            qWarning().noquote() << "Session event stream failed:" << e.what();
        }
    }
}

QCoro::Task<void> SessionEventsListener::stop(QString reason)
{
    ++m_ticket;
    co_await cancelAndWait(std::move(reason));
}

QCoro::Task<void> SessionEventsListener::cancelAndWait(QString reason)
{
    if (m_cancel) {
        m_stopReason = reason;
        m_cancel->cancel();
        m_cancel.reset();
    }
    QPointer<SessionEventsListener> self(this);
    // The signal only says that one listener ended; the count decides whether the wait is over.
    while (self && self->m_listeners > 0) {
        // Not a plain signal await: that would wait for ever for a listener destroyed meanwhile.
        SignalOrGone ended(self.data(), &SessionEventsListener::listenerEnded);
        co_await ended;
    }
}
