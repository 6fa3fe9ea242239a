#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWebSocket>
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

    // Sends the tab list (the tabs' JSON, in tab order) to every connected peer.
    void notifyMutation(const nlohmann::ordered_json &tabs);

    int clientCount() const { return int(m_clients.size()); }
    // Mutations handed in, and messages actually written to peers.
    int mutationsNotified() const { return m_mutationsNotified; }
    int messagesSent() const { return m_messagesSent; }

private:
    // To every peer; a peer that cannot take it is skipped quietly.
    void broadcast(const QString &text);

    QList<QPointer<QWebSocket>> m_clients; // stays empty until the transport is secured
    int m_mutationsNotified = 0;
    int m_messagesSent = 0;
};
