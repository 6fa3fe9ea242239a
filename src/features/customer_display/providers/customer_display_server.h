#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <nlohmann/json.hpp>

class AppScope;
class QWebSocket;
class QWebSocketServer;

// Where the register offers the customer-display feed. The composition root may provide one;
// tests use port 0 (any free port).
struct CustomerDisplayServerConfig {
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 9090;
};

// The register's one-way feed to the customer display windows: a WebSocket server on the
// loopback address that sends every message to every connected display.
class CustomerDisplayServer : public QObject
{
    Q_OBJECT
public:
    explicit CustomerDisplayServer(AppScope &scope);
    ~CustomerDisplayServer() override;

    // Starts listening unless already listening; a failure is logged and the register runs on.
    bool start();
    bool isListening() const;
    quint16 port() const; // the bound port (0 before start)

    // Encodes once and sends to every connected display; failed displays are dropped.
    void broadcast(const nlohmann::ordered_json &message);

    int clientCount() const { return int(m_clients.size()); }

private:
    void onNewConnection();
    void removeClient(QWebSocket *client);

    CustomerDisplayServerConfig m_config;
    QWebSocketServer *m_server = nullptr;
    QList<QPointer<QWebSocket>> m_clients; // connection order
};
