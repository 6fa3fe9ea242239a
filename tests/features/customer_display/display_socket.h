/*
 * WebSocket client for tests that connects to a local port on construction and records the texts
 * and errors it gets, which the wait methods poll.
 */
#pragma once

#include "support/test_support.h"

#include <QStringList>
#include <QUrl>
#include <QWebSocket>

// A display as the register sees it: a WebSocket client that keeps every text it receives.
class DisplaySocket
{
public:
    explicit DisplaySocket(quint16 port, const QString &origin = {})
        : socket(origin, QWebSocketProtocol::VersionLatest)
    {
        // Both handlers are connected before open(), so no text or error can slip by unrecorded.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString &text) { messages.append(text); });
        QObject::connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                         &socket, [this] { ++errors; });
        socket.open(QUrl(QStringLiteral("ws://localhost:%1").arg(port)));
    }

    bool waitConnected()
    {
        return waitUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    bool waitMessages(qsizetype count)
    {
        // More than count also passes; callers needing an exact number check the size themselves.
        return waitUntil([this, count] { return messages.size() >= count; });
    }

    QWebSocket socket;
    QStringList messages;
    int errors = 0;
};
