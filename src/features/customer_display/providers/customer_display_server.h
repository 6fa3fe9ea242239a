#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <nlohmann/json.hpp>

class AppScope;
class QWebSocket;
class QWebSocketCorsAuthenticator;
class QWebSocketServer;

// Where the register offers the customer-display feed, and where the display looks for it. The
// composition root provides one in both roles; tests use port 0 (any free port) for the server
// and hand the bound port to the display.
struct CustomerDisplayServerConfig {
    static constexpr quint16 kDefaultPort = 9090;
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = kDefaultPort;
};

// The register's one-way feed to the customer display windows: a WebSocket server on the
// loopback address that sends every message to every connected display. What a display sends
// is ignored. A handshake that carries an Origin header (a web page in a browser on the same
// machine) is refused: the display sends none.
class CustomerDisplayServer : public QObject
{
    Q_OBJECT
public:
    explicit CustomerDisplayServer(AppScope &scope);
    ~CustomerDisplayServer() override;

    // Starts listening unless already listening; a failure is logged and the register runs on
    // (nothing retries).
    bool start();
    bool isListening() const;
    quint16 port() const; // the bound port (0 before start)

    // Encodes once and sends to every connected display; failed displays are dropped.
    void broadcast(const nlohmann::ordered_json &message);

    int clientCount() const { return int(m_clients.size()); }

    // Whether the last message handed to broadcast() was a completed sale: the displays show
    // their thank-you page until the idle message or a cart with items.
    bool showsThankYou() const { return m_showsThankYou; }

private:
    void onNewConnection();
    static void authenticateOrigin(QWebSocketCorsAuthenticator *authenticator);
    // Drops `client` (its first occurrence); returns whether it was still listed.
    bool removeClient(QWebSocket *client);

    CustomerDisplayServerConfig m_config;
    QWebSocketServer *m_server = nullptr;
    QList<QPointer<QWebSocket>> m_clients; // connection order
    bool m_showsThankYou = false;
};
