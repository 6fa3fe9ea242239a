#include "features/customer_display/providers/customer_display_server.h"

#include "core/state/app_scope.h"

#include <QDebug>
#include <QWebSocket>
#include <QWebSocketServer>

CustomerDisplayServer::CustomerDisplayServer(AppScope &scope)
{
    if (const auto *config = scope.find<CustomerDisplayServerConfig>())
        m_config = *config;
}

CustomerDisplayServer::~CustomerDisplayServer() = default;

bool CustomerDisplayServer::start()
{
    if (isListening())
        return true;
    auto *server =
        new QWebSocketServer(QStringLiteral("Vidivo POS"), QWebSocketServer::NonSecureMode, this);
    if (!server->listen(m_config.address, m_config.port)) {
        qDebug().noquote() << "Failed to start WebSocket Server: " + server->errorString();
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QWebSocketServer::newConnection, this,
            &CustomerDisplayServer::onNewConnection);
    qDebug().noquote() << QStringLiteral("WebSocket Server running on ws://localhost:%1")
                              .arg(m_server->serverPort());
    return true;
}

bool CustomerDisplayServer::isListening() const
{
    return m_server && m_server->isListening();
}

quint16 CustomerDisplayServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

void CustomerDisplayServer::onNewConnection()
{
    while (QWebSocket *client = m_server->nextPendingConnection()) {
        client->setParent(this);
        m_clients.append(client);
        qDebug().noquote() << "Customer display client connected! Total: " +
                                  QString::number(m_clients.size());
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            removeClient(client);
            qDebug().noquote() << "Customer display client disconnected. Total: " +
                                      QString::number(m_clients.size());
        });
    }
}

void CustomerDisplayServer::removeClient(QWebSocket *client)
{
    const qsizetype at = m_clients.indexOf(client);
    if (at >= 0)
        m_clients.removeAt(at);
    client->deleteLater();
}

void CustomerDisplayServer::broadcast(const nlohmann::ordered_json &message)
{
    if (m_clients.isEmpty())
        return;
    const QString text = QString::fromStdString(
        message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    const auto clients = m_clients; // removals during the walk leave it intact
    for (const QPointer<QWebSocket> &client : clients) {
        if (!client)
            continue;
        if (client->sendTextMessage(text) != text.toUtf8().size()) {
            qDebug().noquote() << "Error sending message to display client: " +
                                      client->errorString();
            removeClient(client);
        }
    }
}
