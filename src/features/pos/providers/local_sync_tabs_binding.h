#pragma once

#include "features/pos/models/order_tab.h"

#include <QList>
#include <QObject>

class AppScope;
class LocalSyncManager;
class OrderTabsNotifier;

// Feeds every change of the open tabs (not of the selection alone) to the LAN sync manager. The
// register's root creates it, which brings the manager to life for the whole run.
class LocalSyncTabsBinding : public QObject
{
    Q_OBJECT
public:
    explicit LocalSyncTabsBinding(AppScope &scope);

private:
    void tabsMayHaveChanged();

    LocalSyncManager &m_manager;
    OrderTabsNotifier &m_tabs;
    QList<OrderTab> m_lastTabs;
};
