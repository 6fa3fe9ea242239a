/*
 * Adds ready-made card texts to each row of a source model without copying its records.
 * setSourceModel() finds the number of the source's "record" role, and data() uses it to fetch the
 * row's Order and format the one text asked for. Other roles go straight to the source.
 */
#include "features/orders/listmodels/order_cards_model.h"

#include "core/format/money_text.h"
#include "features/orders/models/history_view_rules.h"
#include "features/pos/models/order.h"

OrderCardsModel::OrderCardsModel(QObject *parent) : QIdentityProxyModel(parent) {}

void OrderCardsModel::setSourceModel(QAbstractItemModel *source)
{
    // Looked up before the base call, which resets the model and may make views ask for data at
    // once. -1 means no source or no such role, and the card texts then come back empty.
    m_recordRole = source ? source->roleNames().key("record", -1) : -1;
    QIdentityProxyModel::setSourceModel(source);
}

QVariant OrderCardsModel::data(const QModelIndex &index, int role) const
{
    if (role < TitleRole || role > TimeRole)
        return QIdentityProxyModel::data(index, role);
    if (!index.isValid() || m_recordRole < 0)
        return {};
    const QVariant record = sourceModel()->data(mapToSource(index), m_recordRole);
    // A record of another type gives an empty value, not the texts of a default Order.
    if (!record.canConvert<Order>())
        return {};
    const Order order = record.value<Order>();
    switch (role) {
    case TitleRole:
        return historyrules::receiptTitle(order);
    case TotalRole:
        return moneyText(order.total());
    case SummaryRole:
        return historyrules::cardSummary(order);
    case TimeRole:
        return historyrules::cardTime(order);
    default:
        return {};
    }
}

QHash<int, QByteArray> OrderCardsModel::roleNames() const
{
    QHash<int, QByteArray> roles = QIdentityProxyModel::roleNames();
    roles.insert(TitleRole, "titleText");
    roles.insert(TotalRole, "totalText");
    roles.insert(SummaryRole, "summaryText");
    roles.insert(TimeRole, "timeText");
    return roles;
}
