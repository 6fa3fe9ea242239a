#pragma once

#include "core/state/notifier.h"

#include <QStringList>

class ProductsNotifier;

// The category chips (categoriesProvider): "All Items", then every distinct non-empty category
// of the catalogue, sorted by character code.
class CategoriesNotifier : public StateNotifier<QStringList>
{
    Q_OBJECT
    Q_PROPERTY(QStringList categories READ state NOTIFY stateChanged)
public:
    explicit CategoriesNotifier(AppScope &scope);

protected:
    void build() override;

private:
    ProductsNotifier &m_products;
};
