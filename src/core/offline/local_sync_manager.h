#pragma once

#include "core/offline/local_sync_server.h"

#include <QObject>
#include <QString>

class AppScope;

// What the settings screen applies to the LAN link.
struct LocalSyncConfig {
    bool isPrimary = false;
    QString primaryIp;
    QString credential;
};

// localSyncManagerProvider: hands every change of the open tabs to the LAN link and refuses LAN
// configuration until the link has a secured transport.
class LocalSyncManager : public QObject
{
    Q_OBJECT
public:
    explicit LocalSyncManager(AppScope &scope);

    static QString disabledMessage()
    {
        return QStringLiteral(
            "LAN terminal sync is disabled in production until transport security is configured.");
    }

    // The open tabs changed: `tabs` gives their JSON list, in tab order.
    void onTabsChanged(const LocalSyncServer::TabsJson &tabs);

    // Always throws UnsupportedOperationError with disabledMessage(); changes nothing.
    [[noreturn]] void updateConfig(const LocalSyncConfig &config);

private:
    LocalSyncServer &m_server;
};
