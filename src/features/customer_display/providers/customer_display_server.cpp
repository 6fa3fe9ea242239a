#include "features/customer_display/providers/customer_display_server.h"

#include "core/state/app_scope.h"

#include <QDebug>
#include <QMetaEnum>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>

namespace
{
// The socket's own text, or the error's name where the socket has none to give (a connection
// reset by the peer reads "Unknown error").
QString socketErrorText(const QWebSocket &socket, QAbstractSocket::SocketError error)
{
    const QString text = socket.errorString();
    if (!text.isEmpty() && text != QStringLiteral("Unknown error"))
        return text;
    const char *name = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error);
    return name ? QString::fromLatin1(name) : text;
}
} // namespace

CustomerDisplayServer::CustomerDisplayServer(AppScope &scope)
{
    if (const auto *config = scope.find<CustomerDisplayServerConfig>())
        m_config = *config;
}

CustomerDisplayServer::~CustomerDisplayServer()
{
    // The clients are children of this object; their ends are no news to anybody now.
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients)) {
        if (client)
            client->disconnect(this);
    }
}

bool CustomerDisplayServer::start()
{
    if (isListening())
        return true;
    auto *server =
        new QWebSocketServer(QStringLiteral("Vidivo POS"), QWebSocketServer::NonSecureMode, this);
    // Emitted during each handshake, before it is answered: it must be a direct connection.
    connect(server, &QWebSocketServer::originAuthenticationRequired, server,
            &CustomerDisplayServer::authenticateOrigin, Qt::DirectConnection);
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

void CustomerDisplayServer::authenticateOrigin(QWebSocketCorsAuthenticator *authenticator)
{
    // Browsers always send Origin with a WebSocket handshake, so a page open on the counter
    // machine could otherwise read every cart; the display program sends none.
    authenticator->setAllowed(authenticator->origin().isEmpty());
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
        // Messages from a display are not read: the feed is one way.
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            removeClient(client);
            qDebug().noquote() << "Customer display client disconnected. Total: " +
                                      QString::number(m_clients.size());
        });
        connect(client, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                [this, client](QAbstractSocket::SocketError error) {
                    removeClient(client);
                    qDebug().noquote()
                        << "Client socket error: " + socketErrorText(*client, error) +
                               ". Remaining: " + QString::number(m_clients.size());
                });
    }
}

bool CustomerDisplayServer::removeClient(QWebSocket *client)
{
    const qsizetype at = m_clients.indexOf(client);
    if (at < 0)
        return false;
    m_clients.removeAt(at);
    // Never deleted inside its own signal: the socket may still be emitting.
    client->deleteLater();
    return true;
}

void CustomerDisplayServer::broadcast(const nlohmann::ordered_json &message)
{
    m_showsThankYou = message.is_object() && message.value("status", std::string()) == "completed";
    if (m_clients.isEmpty())
        return;
    const QString text = QString::fromStdString(
        message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    const qint64 size = text.toUtf8().size();
    const auto clients = m_clients; // removals during the walk leave it intact
    for (const QPointer<QWebSocket> &client : clients) {
        if (!client)
            continue;
        if (client->state() == QAbstractSocket::ConnectedState &&
            client->sendTextMessage(text) == size)
            continue;
        const QString error = client->state() == QAbstractSocket::ConnectedState
                                  ? client->errorString()
                                  : QStringLiteral("The connection is no longer open");
        qDebug().noquote() << "Error sending message to display client: " + error;
        removeClient(client);
    }
}
