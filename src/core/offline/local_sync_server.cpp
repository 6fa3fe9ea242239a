/*
 * Counts tab mutations and sends them as JSON text to the attached sockets. A notification first
 * drops sockets that no longer exist, then builds one message for all that remain.
 */
#include "core/offline/local_sync_server.h"

LocalSyncServer::LocalSyncServer(AppScope &) {}

QString LocalSyncServer::mutationMessage(const nlohmann::ordered_json &tabs)
{
    const nlohmann::ordered_json message{{"type", "TABS_MUTATION"}, {"payload", tabs}};
    // The replace handler writes U+FFFD for invalid UTF-8, where the default one would throw.
    return QString::fromStdString(
        message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void LocalSyncServer::notifyMutation(const TabsJson &tabs)
{
    ++m_mutationsNotified;
    // The JSON of a long tab costs as much as the change that caused it: none without a peer.
    m_clients.removeIf([](const QPointer<QWebSocket> &client) { return !client; });
    if (m_clients.isEmpty())
        return;
    ++m_payloadsBuilt;
    broadcast(mutationMessage(tabs()));
}

void LocalSyncServer::attachPeer(QWebSocket *peer)
{
    m_clients.append(peer);
}

void LocalSyncServer::broadcast(const QString &text)
{
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients)) {
        // A socket that still exists but is not connected stays in the list.
        if (!client || !client->isValid())
            continue;
        if (client->sendTextMessage(text) > 0)
            ++m_messagesSent;
    }
}
