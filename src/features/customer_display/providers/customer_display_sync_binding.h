#pragma once

#include <QObject>

class ActiveAppliedPromotionNotifier;
class ActiveOrderNotifier;
class AppScope;
class CustomerDisplayServer;

// customerDisplaySyncProvider: sends the cart to the customer display whenever the active order
// or the active applied promotion changes. It has no value of its own; the register creates it
// at start and keeps it for the whole run. The message goes right after the current work, so the
// changes of one turn (a tab closed, the promotion dropped with it) send one message, built from
// the latest cart; creating it sends the current cart likewise. An empty cart is not sent while
// the displays thank the customer for a sale (until the idle message or a cart with items).
class CustomerDisplaySyncBinding : public QObject
{
    Q_OBJECT
public:
    explicit CustomerDisplaySyncBinding(AppScope &scope);

private:
    void schedule();
    void send();

    CustomerDisplayServer &m_server;
    ActiveOrderNotifier &m_order;
    ActiveAppliedPromotionNotifier &m_promotion;
    bool m_pending = false;
};
