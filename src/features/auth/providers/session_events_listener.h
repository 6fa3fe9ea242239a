#pragma once

#include "core/api/http_cancel_token.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class HttpClient;

// Holds the session event stream while an operator is signed in. At most one event request is
// held: each start and stop takes a new ticket, a start waits for the previous listener to end,
// and only the listener holding the current ticket reports a remote sign-out. A stream that
// ends or breaks is logged and not reopened.
class SessionEventsListener : public QObject
{
    Q_OBJECT
public:
    // Why the stream was stopped (kept for diagnostics).
    static constexpr const char *kStopped = "Session event listener stopped";
    static constexpr const char *kDisposed = "Auth provider disposed";

    explicit SessionEventsListener(HttpClient &client, QObject *parent = nullptr);
    ~SessionEventsListener() override;

    // Opens the stream (after the previous one has ended); nobody waits for it.
    void start();
    // Ends the stream and waits until its request is gone.
    QCoro::Task<void> stop(QString reason);

    // Whether an event request is held (requesting or listening).
    [[nodiscard]] bool isHolding() const { return m_listeners > 0; }
    // The reason given when the stream was last stopped (empty before the first stop).
    [[nodiscard]] const QString &lastStopReason() const { return m_stopReason; }

Q_SIGNALS:
    // The server ended this session (a "session revoked" event, or a 401 on the stream).
    void sessionRevoked();
    // One listener has ended.
    void listenerEnded();

private:
    QCoro::Task<void> run();
    QCoro::Task<void> listen(quint64 ticket, HttpCancelToken cancel);
    QCoro::Task<void> cancelAndWait(QString reason);

    HttpClient &m_client;
    quint64 m_ticket = 0;
    int m_listeners = 0;
    std::optional<HttpCancelToken> m_cancel;
    QString m_stopReason;
};
