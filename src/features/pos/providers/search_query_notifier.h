#pragma once

#include "core/state/notifier.h"

#include <QString>

// The search text the cashier typed above the product grid (searchQueryProvider).
class SearchQueryNotifier : public StateNotifier<QString>
{
    Q_OBJECT
    Q_PROPERTY(QString query READ state WRITE set NOTIFY stateChanged)
public:
    using StateNotifier::StateNotifier;

    void set(const QString &query) { setState(query); }

protected:
    void build() override { setState(QString()); }
};
