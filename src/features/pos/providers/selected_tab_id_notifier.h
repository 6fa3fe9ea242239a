#pragma once

#include "core/state/notifier.h"

#include <QString>

class OrderTabsNotifier;

// The id of the selected order tab (selectedTabIdProvider); screens set it when the cashier picks
// a tab. It lives in the tabs' state so that adding or closing a tab is one change.
class SelectedTabIdNotifier : public StateNotifier<QString>
{
    Q_OBJECT
    Q_PROPERTY(QString selectedTabId READ state WRITE set NOTIFY stateChanged)
public:
    explicit SelectedTabIdNotifier(AppScope &scope);

    void set(const QString &tabId);

protected:
    void build() override;

private:
    OrderTabsNotifier &m_tabs;
};
