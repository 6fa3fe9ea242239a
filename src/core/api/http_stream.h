#pragma once

#include "core/api/http_cancel_token.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <coroutine>
#include <optional>

class HttpClient;
class QNetworkReply;

// A reply whose body is read piece by piece as it arrives, kept open until the server ends it or
// the caller cancels (the session event stream). Made by HttpClient::openStream().
class HttpStream : public QObject
{
    Q_OBJECT
public:
    ~HttpStream() override;

    int status() const { return m_status; }

    // The next piece of the body; none once the body has ended. Throws HttpError when the
    // transfer breaks, or with kind Cancelled after cancel().
    QCoro::Task<std::optional<QByteArray>> next();

    // Stops the stream; a next() that waits ends with a Cancelled error.
    void cancel() { m_cancel.cancel(); }
    HttpCancelToken cancelToken() const { return m_cancel; }

private:
    friend class HttpClient;
    HttpStream(QNetworkReply *reply, HttpCancelToken cancel);

    // Suspends the one waiting coroutine until the headers, data or the end arrive. It is resumed
    // from the event loop, never from inside the reply's signal (which it may destroy).
    struct ChangeAwaiter {
        HttpStream *stream;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { stream->m_waiter = waiter; }
        void await_resume() const noexcept {}
    };
    ChangeAwaiter changed() { return ChangeAwaiter{this}; }
    void wake();
    bool isFinished() const;

    QNetworkReply *m_reply;
    HttpCancelToken m_cancel;
    int m_status = 0;
    std::coroutine_handle<> m_waiter;
};
