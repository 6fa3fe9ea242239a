#pragma once

#include <QList>
#include <QPointer>
#include <memory>

class QNetworkReply;

// A caller's handle to cancel requests it started. Copies share one state; cancel() marks every
// tracked reply as cancelled by the caller before aborting it, so the failure reads as a cancel
// and never as a time-out. Requests started with an already cancelled token fail at once.
class HttpCancelToken
{
public:
    HttpCancelToken();

    void cancel();
    bool isCancelled() const { return m_state->cancelled; }

    // Client side: follows `reply` until it is destroyed. Returns false (and aborts the reply)
    // when the token was already cancelled.
    bool track(QNetworkReply *reply) const;

    // Whether the client or a token aborted `reply` on its caller's behalf.
    static bool wasCancelledByCaller(const QNetworkReply *reply);
    static void markCancelledByCaller(QNetworkReply *reply);

private:
    struct State {
        bool cancelled = false;
        QList<QPointer<QNetworkReply>> replies;
    };
    std::shared_ptr<State> m_state;
};
