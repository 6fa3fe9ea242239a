#include "features/customer_display/providers/customer_display_client.h"

#include "core/platform/clock.h"
#include "core/state/app_scope.h"
#include "core/state/run_soon.h"
#include "features/customer_display/providers/customer_display_server.h"

#include <QWebSocket>

CustomerDisplayClient::CustomerDisplayClient(AppScope &scope, QObject *parent)
    : QObject(parent), m_clock(scope.get<Clock>())
{
    const auto *config = scope.find<CustomerDisplayServerConfig>();
    const quint16 port = config ? config->port : CustomerDisplayServerConfig::kDefaultPort;
    m_url = QUrl(QStringLiteral("ws://localhost:%1").arg(port));
}

CustomerDisplayClient::~CustomerDisplayClient()
{
    m_retry.reset();
    if (m_socket) {
        m_socket->disconnect(this); // its end is nobody's news now
        m_socket->close();
    }
}

void CustomerDisplayClient::connectToRegister()
{
    if (m_socket)
        return;
    // No Origin header: the register refuses handshakes that carry one.
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    ++m_attempts;
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString &text) { received(socket, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { ended(socket); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket] { ended(socket); });
    // Counted as connected while the attempt runs, so the welcome page shows meanwhile.
    m_connected = true;
    Q_EMIT changed();
    socket->open(m_url);
}

void CustomerDisplayClient::ended(QWebSocket *socket)
{
    // A connection reports its error and then its close: only the first is its ending.
    if (socket != m_socket)
        return;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    m_connected = false;
    // The retry is posted from the timer, so a connection that fails inside open() never
    // replaces the timer that is calling it.
    m_retry = m_clock.startTimer(kRetryDelay, false,
                                 [this] { runSoon(this, [this] { connectToRegister(); }); });
    Q_EMIT changed();
}

void CustomerDisplayClient::received(QWebSocket *socket, const QString &text)
{
    if (socket != m_socket)
        return;
    auto message = customerdisplay::readDisplayMessageText(text);
    if (!message)
        return; // not a JSON object: the last good state stays
    m_last = std::move(*message);
    Q_EMIT changed();
}
