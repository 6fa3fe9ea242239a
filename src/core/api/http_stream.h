#pragma once

#include "core/api/http_cancel_token.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include <optional>

class HttpClient;
class QNetworkReply;

// A reply whose body is read piece by piece as it arrives, kept open until the server ends it or
// the caller cancels (the session event stream). Made by HttpClient::openStream().
class HttpStream : public QObject {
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

Q_SIGNALS:
    // New data arrived, the headers arrived, or the reply finished.
    void changed();

private:
    friend class HttpClient;
    HttpStream(QNetworkReply *reply, HttpCancelToken cancel);

    bool isFinished() const;

    QNetworkReply *m_reply;
    HttpCancelToken m_cancel;
    int m_status = 0;
};
