#pragma once

#include "core/state/notifier.h"
#include "features/pos/models/catalog_filter.h"

#include <QString>

// The category chip the cashier chose (selectedCategoryProvider); "All Items" filters nothing.
class SelectedCategoryNotifier : public StateNotifier<QString>
{
    Q_OBJECT
    Q_PROPERTY(QString category READ state WRITE set NOTIFY stateChanged)
public:
    using StateNotifier::StateNotifier;

    void set(const QString &category) { setState(category); }

protected:
    void build() override { setState(allItemsCategory()); }
};
