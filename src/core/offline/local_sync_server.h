#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWebSocket>
#include <functional>
#include <nlohmann/json.hpp>

class AppScope;

// The LAN link that would share the open tabs with the store's other registers. Switched off in
// this version: nothing listens and no peer ever connects, so a mutation reaches nobody.
class LocalSyncServer : public QObject
{
    Q_OBJECT
public:
    explicit LocalSyncServer(AppScope &scope);

    // {"type": "TABS_MUTATION", "payload": <tabs>} as compact JSON.
    static QString mutationMessage(const nlohmann::ordered_json &tabs);

    // Gives the tabs' JSON list, in tab order.
    using TabsJson = std::function<nlohmann::ordered_json()>;

    // Sends the tab list to every connected peer.
    void notifyMutation(const TabsJson &tabs);

    // Takes a connected peer (the secured transport will hand its accepted connections here;
    // until then only tests do). The server does not own it.
    void attachPeer(QWebSocket *peer);

    int clientCount() const { return int(m_clients.size()); }
    // Mutations handed in, tab lists turned into JSON, and messages actually written to peers.
    int mutationsNotified() const { return m_mutationsNotified; }
    int payloadsBuilt() const { return m_payloadsBuilt; }
    int messagesSent() const { return m_messagesSent; }

private:
    // To every peer; a peer that cannot take it is skipped quietly.
    void broadcast(const QString &text);

    QList<QPointer<QWebSocket>> m_clients; // stays empty until the transport is secured
    int m_mutationsNotified = 0;
    int m_payloadsBuilt = 0;
    int m_messagesSent = 0;
};
