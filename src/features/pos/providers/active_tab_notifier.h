#pragma once

#include "core/state/notifier.h"
#include "features/pos/models/order_tab.h"

class OrderTabsNotifier;

// The tab the register works on (activeTabProvider): the tab with the selected id, or the first
// tab when no tab has it.
class ActiveTabNotifier : public StateNotifier<OrderTab>
{
    Q_OBJECT
    Q_PROPERTY(OrderTab tab READ state NOTIFY stateChanged)
public:
    explicit ActiveTabNotifier(AppScope &scope);

protected:
    void build() override;

private:
    OrderTabsNotifier &m_tabs;
};
