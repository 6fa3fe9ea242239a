#pragma once

#include "features/customer_display/models/customer_display_message.h"

#include <QObject>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class AppScope;
class Clock;
class ClockTimer;
class QWebSocket;

// The customer display's connection to the register's feed (ws://localhost:<port>). It counts
// as connected from the start of an attempt; each ending of a connection (its error and its
// close alike) marks it not connected and starts exactly one new attempt 3 seconds later. The
// last message that was a JSON object is kept. Destroying it closes the connection.
class CustomerDisplayClient : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRetryDelay{3000};

    explicit CustomerDisplayClient(AppScope &scope, QObject *parent = nullptr);
    ~CustomerDisplayClient() override;

    // Opens a connection now (the first one; later ones follow each ending by themselves).
    void connectToRegister();

    bool connected() const { return m_connected; }
    const std::optional<customerdisplay::DisplayMessage> &lastMessage() const { return m_last; }
    // Connection attempts so far.
    int attempts() const { return m_attempts; }
    QUrl url() const { return m_url; }

Q_SIGNALS:
    // `connected` or the last message changed.
    void changed();

private:
    void ended(QWebSocket *socket);
    void received(QWebSocket *socket, const QString &text);

    Clock &m_clock;
    QUrl m_url;
    QWebSocket *m_socket = nullptr; // the current connection
    std::unique_ptr<ClockTimer> m_retry;
    std::optional<customerdisplay::DisplayMessage> m_last;
    bool m_connected = false;
    int m_attempts = 0;
};
